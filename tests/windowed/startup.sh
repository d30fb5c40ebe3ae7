#!/usr/bin/env bash
# The window opens, loading runs in order behind the loading screen, the main game
# shows its background colour, and Escape ends the program with status 0.
source "$(dirname "$0")/lib.sh"
start_display
prepare_assets
# A large world keeps the loading screen up long enough to photograph.
edit_config 'cfg["world_data"] = {"width": 900, "height": 900}'
start_game
wait_for_window 30
wait_for_log "Starting taskflow task WORLD_GEN." 30
# The loading window: black screen with a lighter box in the middle and yellow text.
loading_shown=""
until grep -aqF "Loading + worldgen finished." "$WORK/game.log"; do
  loading=$(screenshot loading)
  if [ "$(distinct_colours "$loading" 600x40+340+276)" -gt 3 ]; then loading_shown=yes; break; fi
  sleep 0.2
done
[ -n "$loading_shown" ] || fail "no loading window in the middle of the screen"
wait_for_log "Loading + worldgen finished." 120

order=$(grep -anE "Starting taskflow task INIT\.|Starting taskflow task WORLD_GEN\.|Loading \+ worldgen finished\." "$WORK/game.log" | cut -d: -f1 | tr '\n' ' ')
set -- $order
[ $# -eq 3 ] && [ "$1" -lt "$2" ] && [ "$2" -lt "$3" ] || fail "loading log lines out of order: $order"

deadline=$((SECONDS + 60))
share=0
until awk "BEGIN{exit !($share > 20)}"; do
  [ $SECONDS -ge $deadline ] && fail "main game background 170e19 covers only $share%"
  sleep 0.3
  share=$(colour_share "$(screenshot main)" 170e19)
done

deadline=$((SECONDS + 30))
while kill -0 "$GAME_PID" 2>/dev/null && [ $SECONDS -lt $deadline ]; do
  press_key Escape
  for _ in $(seq 10); do kill -0 "$GAME_PID" 2>/dev/null || break; sleep 0.2; done
done
wait_game_exit 30
[ "$GAME_STATUS" -eq 0 ] || fail "Escape ended the game with status $GAME_STATUS"
echo "startup: ok"
