#!/usr/bin/env bash
# Unpaused until the fighters have traded blows, Ctrl+S writes the message log to
# logs/kelvaro-<date>-<time>.txt and .html under the working directory: the text holds
# the fight's header and narration lines without colour tags, the html keeps the colours.
# A second Ctrl+S within the second writes files of its own and leaves the first ones be.
source "$(dirname "$0")/lib.sh"
start_display
prepare_assets
start_game
unpause_loaded_game
wait_for_log_count "has decided to do action" 4 90

# Logs saved earlier under the names of every second left of the test's time: every save now
# meets a taken name, however slowly the game takes the keys.
mkdir -p "$WORK/logs"
now=$(date +%s)
for second in $(seq 0 "$TEST_SECONDS"); do
  echo planted >"$WORK/logs/kelvaro-$(date -d "@$((now + second))" +%Y-%m-%d-%H%M%S).txt"
done
save_log_keys
save_log_keys
[ -n "$(grep -L "^planted$" "$WORK"/logs/*.txt)" ] || fail "no log was saved beside the planted ones"
for planted in $(grep -l "^planted$" "$WORK"/logs/*.txt); do
  [ "$(cat "$planted")" = planted ] || fail "a save overwrote $planted"
done
saves=$(grep -a "Log saved to" "$WORK/game.log" | sed -E 's/.*Log saved to ([^ ]+\.txt).*/\1/')
[ "$(echo "$saves" | sort -u | wc -l)" -eq 2 ] || fail "the two saves did not get two names: $saves"
text="$WORK/${saves%%$'\n'*}"
[[ "$text" == *-2.txt ]] || fail "a save beside a taken name is not named -2: $text"
grep -qF "Log saved to" "$text" && fail "the first save was overwritten by the second"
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
