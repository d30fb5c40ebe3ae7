#!/usr/bin/env bash
# The window opens, loading runs in order behind the loading screen, the main game
# shows its background colour, and Escape ends the program with status 0.
source "$(dirname "$0")/lib.sh"
start_display
prepare_assets
# A large world keeps the loading screen up long enough to photograph.
python3 - "$WORK/assets/config.json" <<'PY'
import json, sys
path = sys.argv[1]; cfg = json.load(open(path))
cfg["world_data"] = {"width": 900, "height": 900}
json.dump(cfg, open(path, "w"))
PY
start_game
wait_for_window 30
wait_for_log "Starting taskflow task WORLD_GEN." 30
loading=$(screenshot loading)
wait_for_log "Loading + worldgen finished." 120
sleep 1.5
main=$(screenshot main)

order=$(grep -anE "Starting taskflow task INIT\.|Starting taskflow task WORLD_GEN\.|Loading \+ worldgen finished\." "$WORK/game.log" | cut -d: -f1 | tr '\n' ' ')
set -- $order
[ $# -eq 3 ] && [ "$1" -lt "$2" ] && [ "$2" -lt "$3" ] || fail "loading log lines out of order: $order"

# The loading window: black screen with a lighter box in the middle and yellow text.
[ "$(distinct_colours "$loading" 600x40+340+276)" -gt 3 ] || fail "no loading window in the middle of the screen"
share=$(colour_share "$main" 170e19)
awk "BEGIN{exit !($share > 20)}" || fail "main game background 170e19 covers only $share%"

press_key Escape
sleep 0.5
kill -0 "$GAME_PID" 2>/dev/null && press_key Escape
wait_game_exit 30
[ "$GAME_STATUS" -eq 0 ] || fail "Escape ended the game with status $GAME_STATUS"
echo "startup: ok"
