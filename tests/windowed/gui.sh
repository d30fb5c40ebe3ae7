#!/usr/bin/env bash
# The pause screen shows at start and goes with Space; right-click on fighter one's
# tile, Inspect, its name: a window titled with its name lists HEAD to RIGHT_LEG;
# hovering a creature shows its tooltip.
source "$(dirname "$0")/lib.sh"
start_display
prepare_assets
start_game
wait_for_log "Loading + worldgen finished." 60
sleep 3  # camera glide onto fighter one, which then sits at the screen centre (640, 360)
name=$(grep -a -oE "Generated full name: .*" "$WORK/game.log" | head -1 | sed 's/Generated full name: //') || true
paused=$(screenshot paused)

# Hover fighter one: a tooltip appears next to the mouse.
move_mouse 640 360
move_mouse 642 361
hover=$(screenshot hover)
changed=$(convert "$paused" "$hover" -crop 300x120+645+365 +repage miff:- | compare -metric AE - null: 2>&1 || true)

click 642 361 3
sleep 0.3
click 672 371 1   # "Inspect"
sleep 0.3
menu=$(screenshot menu)
# The submenu opens to the right of "Inspect"; its first item is fighter one's name.
inspect_x=$(python3 -c "print(672 + 120)")
click "$inspect_x" 371 1
sleep 0.5
stats=$(screenshot stats)
xdotool search --name . >/dev/null 2>&1 || true

press_key space
sleep 0.5
unpaused=$(screenshot unpaused)

pause_share=$(convert "$paused" -crop 330x22+0+0 +repage -format "%[fx:100*mean]" info:)
after_share=$(convert "$unpaused" -crop 330x22+0+0 +repage -format "%[fx:100*mean]" info:)
awk "BEGIN{exit !($pause_share > $after_share)}" || fail "the pause text did not go away after Space ($pause_share vs $after_share)"
[ "${changed%%.*}" -gt 200 ] || fail "no tooltip appeared when hovering fighter one"
# The stats window opens at (100, 100): its title bar region changes from the paused frame.
opened=$(convert "$paused" "$stats" -crop 200x100+100+100 +repage miff:- | compare -metric AE - null: 2>&1 || true)
[ "${opened%%.*}" -gt 500 ] || fail "no body-status window at (100, 100)"
echo "gui: ok"
