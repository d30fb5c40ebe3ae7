#!/usr/bin/env bash
# The live log follows each new line while it sits at the bottom. Scrolled up with the wheel, it
# stays where the reader put it and a mark under it counts the lines that came since; a click on
# the mark follows again. The fighter who outlives the fight and bleeds to death later is told in
# that fight's chapter ("... won, and later died of wounds"), in sight at the bottom of the log.
# Names read on the log's background: the narration's dark blue is drawn lightened, never as it is.
source "$(dirname "$0")/lib.sh"
start_display
prepare_assets
short_fights
start_game
unpause_loaded_game
press_until_logged 4 "Simulation speed is now 8x"
wait_for_log_count "has decided to do action" 4 120

# The log window's first place at 1280x720: (10, 310), 620 x 400; its lines end near y 705.
scroll_up() { move_mouse 300 600; for _ in 1 2 3 4 5 6 7 8; do xdotool click 4; sleep 0.05; done; }
shot=$(act_until_screen_text scrolled 420x20+12+688 "new line" scroll_up) ||
  fail "scrolled up, the log shows no mark for the lines that came"
show_screenshot "$shot" scrolled_up
follow() { click 120 697 1; move_mouse 1200 40; }
follow
wait_for_screen_text_gone followed 420x20+12+688 "new line" 10 >/dev/null || { follow;
  wait_for_screen_text_gone followed 420x20+12+688 "new line" 10 >/dev/null; } ||
  fail "a click on the mark does not bring the log back to its newest line"

wait_for_log_count "has lost too much blood. Setting to dead." 2 300
survivor=$(grep -a "has lost too much blood. Setting to dead." "$WORK/game.log" | tail -1 |
  sed -E 's/.*Combatant (.+) has lost too much blood.*/\1/')
shot=$(wait_for_screen_text later_death 610x70+12+636 "later died of wounds" 20) ||
  fail "the survivor's death ($survivor) is not in sight at the bottom of the live log"
show_screenshot "$shot" later_death
grep -q "${survivor%% *}" <<<"$(screen_text "$shot" 610x70+12+636)" || fail "the chapter line does not name $survivor"

# The attackers' names are tagged pure blue (0:0:255), too dark for this background: drawn lightened.
# Which lines the bottom of the log shows depends on the fight, so the wheel goes up a line at a
# time until an attack line is in sight.
pixels() { convert "$1" -crop 590x150+15+555 +repage -fx "$2" -format "%[fx:round(mean*w*h)]" info:; }
for step in $(seq 1 30); do
  shot=$(screenshot "names-$step")
  dark_blue=$(pixels "$shot" "b>0.6 && r<0.15 && g<0.15")
  [ "$dark_blue" -eq 0 ] || fail "$dark_blue pixels of dark blue text in the log"
  light_blue=$(pixels "$shot" "b>0.75 && r>0.25 && b-r>0.3")
  [ "$light_blue" -gt 50 ] && break
  move_mouse 300 640
  xdotool click 4
  sleep 0.1
done
show_screenshot "$shot" names
[ "$light_blue" -gt 50 ] || fail "no lightened blue name in the log ($light_blue pixels)"
echo "log_follow: ok"
