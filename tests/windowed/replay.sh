#!/usr/bin/env bash
# The round trip: the arena saves a fight, the game plays it in the window at 8x and finds
# every narration line as recorded, its header saying so whole: "fight over after N lines" with N
# the fight's lines. A copy with one line changed parts there, and still counts every line the
# fight played. Both end as recorded, and the console says so. A broken replay file stops the game
# before any window.
source "$(dirname "$0")/lib.sh"
ARENA_BIN="$(dirname "$GAME_BIN")/kelvaro-arena"
[ -x "$ARENA_BIN" ] || fail "no kelvaro-arena beside $GAME_BIN"
start_display
prepare_assets
(cd "$WORK" && "$ARENA_BIN" --fights 2 --seed 11 --time-limit 120 --quiet --save-fight 1 fight.json >arena.txt) \
  || fail "the arena could not save the fight"
python3 -c 'import json,sys; d=json.load(open(sys.argv[1])); sys.exit(0 if d["narration"] else 1)' "$WORK/fight.json" \
  || fail "the saved fight has no narration"

echo '{"version": 1, "seed": 3}' >"$WORK/broken.json"
start_game --replay broken.json
wait_game_exit 20
[ "$GAME_STATUS" -eq 1 ] || fail "a broken replay exited with status $GAME_STATUS, not 1"
grep -q 'broken.json: "fight": missing' "$WORK/game.log" || fail "the message does not name the file and the key"
xdotool search --name "^Kelvaro$" >/dev/null 2>&1 && fail "a window opened for a broken replay"

lines=$(python3 -c 'import json,sys; print(len(json.load(open(sys.argv[1]))["narration"]))' "$WORK/fight.json")
python3 - "$WORK/fight.json" "$WORK/changed.json" <<'PY'
import json, sys
replay = json.load(open(sys.argv[1]))
replay["narration"][2]["text"] = "Someone else entirely does something else."
json.dump(replay, open(sys.argv[2], "w"))
PY

# Plays a replay at 8x to its end; the header line (its own line under the speed) must show the status.
play() {  # file, status expected in the log and on the screen, shot name
  start_game --replay "$1"
  wait_for_log "Loading + worldgen finished." 60
  press_until_logged 4 "Simulation speed is now 8x"
  wait_for_log "fight over after" 120
  grep -aqF "$2" "$WORK/game.log" || fail "the console does not say: $2 ($(grep -a "fight over" "$WORK/game.log"))"
  grep -aqF "Replay: Outcome unchanged: " "$WORK/game.log" || fail "the console does not say the outcome stayed as recorded"
  # OCR reads the small l of "lines" as a capital now and then.
  shot=$(wait_for_screen_text "$3" 615x22+12+516 "fight over after $lines [Ll]ines" 20) || fail "the header does not show: $2"
  show_screenshot "$shot" "$3"
  kill "$GAME_PID"
  wait_game_exit 20
  mv "$WORK/game.log" "$WORK/$3.log"
}
play fight.json "Replay: matching, fight over after $lines lines" matching
play changed.json ", fight over after $lines lines" diverged
grep -aq "Replay: diverged at line 3 " "$WORK/diverged.log" || fail "the changed line is not where the replay parted"
echo "replay: ok"
