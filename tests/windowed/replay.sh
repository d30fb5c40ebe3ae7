#!/usr/bin/env bash
# The round trip: the arena saves a fight, the game plays it in the window at 8x and finds
# every narration line as recorded; a broken replay file stops the game before any window.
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

start_game --replay fight.json
wait_for_log "Replay: matching" 60
wait_for_log "Loading + worldgen finished." 60
press_until_logged 4 "Simulation speed is now 8x"
wait_for_log "Replay: matching, fight over after" 120
grep -aq "Replay: diverged" "$WORK/game.log" && fail "the replay diverged"
screenshot replay >/dev/null
echo "replay: ok"
