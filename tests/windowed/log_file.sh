#!/usr/bin/env bash
# The cave world with KELVARO_LOG_FILE set: the fighters search their paths and walk up to each
# other, and everything the game says goes into the file (its log, raylib's lines, the path
# searches' reports with their drawn grids), nothing to standard output, until it quits.
source "$(dirname "$0")/lib.sh"
start_display
prepare_assets
edit_config 'cfg["world_data"]["generator"] = "caves"; cfg["population"] = {"fighters": 6}'
# The file takes the place of the console log the other tests read; standard output apart.
(cd "$WORK" || exit 1; export KELVARO_LOG_FILE="$WORK/game.log"; exec "$GAME_BIN" >"$WORK/stdout.log" 2>"$WORK/stderr.log") &
GAME_PID=$!
unpause_loaded_game
press_until_logged 4 "Simulation speed is now 8x"
wait_for_log "is now starting combat at location" 120

logged() { cat "$WORK"/game*.log; }
grep -aqE '^\([0-9]+,[0-9]+\)<-\([0-9]+,[0-9]+\) g:' <(logged) || fail "no path search report in the log file"
grep -aqF -- "--------------------" <(logged) || fail "no report header in the log file"
grep -aqF "[raylib]" <(logged) || fail "raylib's lines are not in the log file"
press_key Escape
wait_game_exit 20
[ "$GAME_STATUS" -eq 0 ] || fail "the game did not quit cleanly: $GAME_STATUS"
if [ -s "$WORK/stdout.log" ]; then
  fail "standard output was written ($(wc -c <"$WORK/stdout.log") bytes): $(head -c 400 "$WORK/stdout.log")"
fi
echo "log file: $(cat "$WORK"/game*.log | wc -c) bytes logged, none on standard output; ok"
