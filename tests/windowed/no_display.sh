#!/usr/bin/env bash
# Without a display the game says so, names scripts/run, and ends with status 1 instead of crashing;
# with a replay to play as well. With an unreachable display it names that display.
source "$(dirname "$0")/lib.sh"
prepare_assets
replay="$SOURCE_DIR/tests/sim/golden/seed19-fight0.json"

expect_no_display() {  # what the message must name, then the game's arguments
  local names=$1; shift
  local status=0
  (cd "$WORK" && exec "$GAME_BIN" "$@" >game.out 2>game.err) || status=$?
  [ "$status" -eq 1 ] || { cat "$WORK/game.err" >&2; fail "kelvaro $* without a display exited $status, not 1"; }
  grep -qF "no display could be opened ($names)" "$WORK/game.err" || { cat "$WORK/game.err" >&2; fail "no word of the missing display"; }
  grep -qF "scripts/run starts the game under Xvfb" "$WORK/game.err" || fail "the message does not point to scripts/run"
}

(unset DISPLAY; expect_no_display "DISPLAY is not set")
(unset DISPLAY; expect_no_display "DISPLAY is not set" --replay "$replay")
(export DISPLAY=:7777; expect_no_display "DISPLAY=:7777 cannot be reached")
echo "no_display: ok"
