#!/usr/bin/env bash
# A broken configuration ends the program before any window, naming the file.
source "$(dirname "$0")/lib.sh"
start_display
prepare_assets
echo '{"game_language": "en", ' > "$WORK/assets/config.json"
start_game
wait_game_exit 20
[ "$GAME_STATUS" -ne 0 ] || fail "a broken config.json exited with status 0"
grep -q "assets/config.json" "$WORK/game.log" || fail "the message does not name assets/config.json"
echo "broken_config: ok"
