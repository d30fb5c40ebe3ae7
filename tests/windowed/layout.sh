#!/usr/bin/env bash
# At 1280x720, in a cave of twelve fighters: the Fights window, opened from the log window, lists
# at least six chapters beside the log (scrolled down once the ended ones tell their outcomes),
# each title whole (a long one wraps); the log window's header lines fit; and the log window
# stays in sight while the right-click menu is open.
source "$(dirname "$0")/lib.sh"
start_display
prepare_assets
edit_config 'cfg["world_data"]["generator"] = "caves"; cfg["population"] = {"fighters": 12}'
start_game
unpause_loaded_game
press_until_logged 4 "Simulation speed is now 8x"

# The log window's first place: (10, 450), 620 x 260; the Fights button follows Save log on its
# controls line. The Fights window opens beside it, at (650, 450).
chapters() { grep -oE "(Fight|Melee) [0-9]+:" <<<"$1" | sort -u | wc -l; }
wait_for_log "is now starting combat at location" 120  # the button shows once there is a fight
show_fights
wait_for_screen_text fights_title 120x22+652+452 "Fights" 20 >/dev/null || fail "no Fights window beside the log"
deadline=$(deadline_after 150)
seen=""
while :; do
  [ $SECONDS -ge $deadline ] && fail "the Fights window never listed six chapters: $seen"
  shot=$(screenshot fights)
  seen=$(printf '%s\n%s' "$seen" "$(screen_text "$shot" 610x225+655+478)")
  [ "$(chapters "$seen")" -ge 6 ] && break
  # A chapter that ended tells its outcome under its title, so the later ones are further down.
  move_mouse 960 600
  for _ in 1 2 3; do xdotool click 5; sleep 0.05; done
  move_mouse 1200 40
  sleep 1
done
show_screenshot "$shot" fights_window
log_room=$(screen_text "$shot" 610x120+12+585)
[ -n "$(tr -d '[:space:]' <<<"$log_room")" ] || fail "no log in sight beside the Fights window"

# The right-click menu over the world: the log window stays.
open_menu() { click 900 150 3; move_mouse 1200 600; }
shot=$(act_until_screen_text menu 80x18+904+153 "nspect" open_menu) || fail "no right-click menu"
show_screenshot "$shot" menu_open
grep -q "Speed" <<<"$(screen_text "$shot" 300x24+12+496)" || fail "the log window went while the menu is open"
echo "layout: ok"
