#!/usr/bin/env bash
# Driven like a player: the pause screen shows at start and goes with Space; hovering
# fighter one shows its tooltip; right-click on its tile, Inspect, its name: a window
# titled with its name opens at (100, 100) with the vitals on top and lists the head down to the right leg.
source "$(dirname "$0")/lib.sh"
start_display
prepare_assets
start_game
wait_for_log "Loading + worldgen finished." 60
move_mouse 1200 40
sleep 3  # the camera glides onto fighter one, which then sits at the screen centre
paused=$(screenshot paused)
ocr_text "$paused" 400x30+0+0 | grep -q "Game Paused" || fail "no pause screen at start"

move_mouse 640 360
move_mouse 642 361
hover=$(screenshot hover)
ocr_text "$hover" 420x40+660+362 | grep -q "DefAnim" || fail "no tooltip when hovering fighter one"

# The popup opens at the mouse: "Inspect" is its first row, its submenu opens to the right.
click 642 361 3
move_mouse 690 373
move_mouse 692 373
menu=$(screenshot menu)
ocr_text "$menu" 200x30+640+360 | grep -q "nspect" || fail "no Inspect menu after a right-click"
click 800 374 1
move_mouse 1200 40
stats=$(screenshot stats)
ocr_text "$stats" 300x60+95+95 | grep -q "alive" || fail "no body-status window with vitals at (100, 100)"
ocr_text "$stats" 330x140+95+95 | grep -q "head" || fail "the body-status window does not start its list at the head"
# Scroll the window down to its last body part.
move_mouse 300 300
for _ in 1 2 3 4 5 6; do xdotool click 5; sleep 0.1; done
sleep 0.3
scrolled=$(screenshot stats_scrolled)
ocr_text "$scrolled" 430x340+95+95 | grep -q "right leg" || fail "the body-status window does not list the legs"

press_until_logged space "game::isPaused is now false"
sleep 0.5
unpaused=$(screenshot unpaused)
! ocr_text "$unpaused" 400x30+0+0 | grep -q "Game Paused" || fail "the pause screen stayed after Space"
echo "gui: ok"
