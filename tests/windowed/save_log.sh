#!/usr/bin/env bash
# Unpaused until the fighters have traded blows, Ctrl+S writes the message log to
# logs/kelvaro-<date>-<time>.txt and .html under the working directory: the text holds
# the fight's header and narration lines without colour tags, the html keeps the colours.
source "$(dirname "$0")/lib.sh"
start_display
prepare_assets
start_game
unpause_loaded_game
wait_for_log "has decided to do action" 60
sleep 6

saved=""
for _ in 1 2 3 4 5; do
  xdotool keydown ctrl; sleep 0.1; xdotool keydown s; sleep 0.2; xdotool keyup s; sleep 0.1; xdotool keyup ctrl
  sleep 0.5
  if grep -aqF "Log saved to" "$WORK/game.log"; then saved=yes; break; fi
done
[ -n "$saved" ] || fail "Ctrl+S never saved the log"
text=$(ls "$WORK"/logs/kelvaro-*-*.txt 2>/dev/null | head -1)
[ -n "$text" ] || fail "no logs/kelvaro-<date>-<time>.txt in the working directory"
html="${text%.txt}.html"
[ -f "$html" ] || fail "no html twin beside $text"
grep -aqF "$(basename "$text")" "$WORK/game.log" || fail "the console does not say where the log went"

grep -q "^Welcome to a combat simulator prototype." "$text" || fail "the saved log does not start with the welcome text"
grep -qE "^Fight 1: .+ against .+$" "$text" || fail "no fight header in the saved log"
grep -qE " with the (head|neck|torso|left arm|right arm|left leg|right leg) on .+'s " "$text" ||
  fail "no exchange narrated in the saved log"
! grep -qF "[color:" "$text" || fail "colour tags left in the plain text"
grep -qE '<span style="color:#[0-9a-f]{6}">' "$html" || fail "the html lost the colours"
echo "save_log: ok"
