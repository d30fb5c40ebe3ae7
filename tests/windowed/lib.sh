# Shared steps of the windowed tests: a private X display, the real binary run in a
# scratch copy of the assets, key and mouse input held long enough for one frame poll,
# screenshots. Sourced by each test script; arguments: <kelvaro binary> <source dir>.
set -euo pipefail

GAME_BIN="$1"
SOURCE_DIR="$2"
WORK=$(mktemp -d /tmp/kelvaro-windowed.XXXXXX)
SHOTS="${KELVARO_SHOTS:-$WORK}"
mkdir -p "$SHOTS"
GAME_PID=""
XVFB_PID=""
# Every wait ends before ctest's timeout would end the test (ctest gives the seconds), so that a
# slow machine gets the test's own message and the game's last lines rather than a kill.
TEST_SECONDS="${KELVARO_TEST_SECONDS:-225}"
TEST_END=$((SECONDS + TEST_SECONDS))

cleanup() {
  [ -n "$GAME_PID" ] && kill "$GAME_PID" 2>/dev/null || true
  [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null || true
  if [ -z "${KELVARO_KEEP:-}" ]; then rm -rf "$WORK"; else echo "scratch folder kept: $WORK" >&2; fi
}
trap cleanup EXIT

fail() {
  echo "FAIL: $* (after ${SECONDS} s of the test)" >&2
  [ -f "$WORK/game.log" ] && tail -20 "$WORK/game.log" >&2
  crash_backtrace >&2
  exit 1
}

# When the game crashed and left a core in its folder, the stacks of its threads, so that a
# crash seen once on a busy machine can be read after the scratch folder is gone.
crash_backtrace() {
  local core
  core=$(find "$WORK" -maxdepth 1 -type f \( -name core -o -name 'core.[0-9]*' \) 2>/dev/null | head -1)
  [ -n "$core" ] || return 0
  if command -v gdb >/dev/null; then
    echo "the game left $core; the stack where it stopped, then every thread's top:"
    gdb -batch -nx -ex "bt 40" -ex "thread apply all bt 6" "$GAME_BIN" "$core" 2>/dev/null |
      grep -E '^(#|Thread|Program terminated)' | head -120
  else
    echo "the game left $core (no gdb here to read it)"
  fi
}

# A display of this test's own, open only to holders of its cookie: another test starting at the
# same moment may pick the same free number, and then only one server lives, which must neither
# show the other's game nor be taken for the other's. Ours is the one whose pid the lock holds.
start_display() {
  local n deadline
  export XAUTHORITY="$WORK/Xauthority"
  : >"$XAUTHORITY"
  for n in $(seq 90 140); do
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] && continue
    xauth -q -f "$XAUTHORITY" add ":$n" . "$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')"
    Xvfb ":$n" -auth "$XAUTHORITY" -screen 0 1280x720x24 -nolisten tcp >/dev/null 2>&1 &
    XVFB_PID=$!
    export DISPLAY=":$n"
    deadline=$(deadline_after 30)
    while kill -0 "$XVFB_PID" 2>/dev/null && [ $SECONDS -lt $deadline ]; do
      [ "$(tr -d ' ' 2>/dev/null <"/tmp/.X$n-lock")" = "$XVFB_PID" ] && xdpyinfo >/dev/null 2>&1 && return 0
      sleep 0.1
    done
    kill "$XVFB_PID" 2>/dev/null || true
  done
  fail "could not start Xvfb"
}

# Copies the assets into the scratch folder; edit them there before start_game.
prepare_assets() { cp -r "$SOURCE_DIR/assets" "$WORK/assets"; }

# When a wait of `seconds` would end: then, or at the end of the test's time when that is sooner.
deadline_after() {  # seconds
  local wanted=$((SECONDS + $1))
  echo $((wanted < TEST_END ? wanted : TEST_END))
}

# The end of a wait that found nothing: says whether the test's own time ran out.
timed_out() {  # what was waited for
  [ $SECONDS -ge $TEST_END ] && fail "the test's $TEST_SECONDS s ran out while waiting for $1"
  fail "timed out waiting for $1"
}

# Fails for a game that is gone while a test waited for it, saying how it ended when this shell
# can tell (a subshell cannot wait for it): a signal from outside leaves no core and no message.
game_gone() {  # what was waited for
  local status=0 how=""
  wait "$GAME_PID" 2>/dev/null || status=$?
  if [ "$status" -gt 128 ]; then
    how=" on signal $(kill -l $((status - 128)))"
  elif [ "$status" -ne 127 ]; then
    how=" with status $status"
  fi
  GAME_PID=""
  fail "the game ended$how while waiting for $1"
}

# How many lines of the game's log hold the text.
log_count() { grep -acF -- "$1" "$WORK/game.log" 2>/dev/null || true; }

# For a test about what the window shows of a fight rather than the fight's own course: open
# wounds bleed ten times as fast and a bleeding fighter leaves splatters ten times as often, so
# a fighter dies in about a third of the simulated time, which a busy machine makes long.
short_fights() {
  echo '{"bloodLossRatePerOpenWound": 1.0, "bloodSplatterInterval": 1.0}' >"$WORK/assets/raws/en/combat_rules.json"
}

# Changes the scratch copy's config.json: the Python statements edit its document `cfg`.
edit_config() {  # python statements
  python3 - "$WORK/assets/config.json" "$1" <<'PY'
import json, sys
path = sys.argv[1]; cfg = json.load(open(path))
exec(sys.argv[2])
json.dump(cfg, open(path, "w"))
PY
}

start_game() {  # [game arguments...]
  (cd "$WORK" || exit 1; ulimit -c unlimited 2>/dev/null || true; exec "$GAME_BIN" "$@" >"$WORK/game.log" 2>&1) &
  GAME_PID=$!
}

wait_for_log() {  # text, seconds
  local deadline
  deadline=$(deadline_after "${2:-60}")
  while ! grep -aqF -- "$1" "$WORK/game.log" 2>/dev/null; do
    [ $SECONDS -ge $deadline ] && timed_out "log line: $1"
    kill -0 "$GAME_PID" 2>/dev/null || game_gone "log line: $1"
    sleep 0.2
  done
}

wait_for_window() {
  local deadline
  deadline=$(deadline_after "${1:-30}")
  until xdotool search --name "^Kelvaro$" >/dev/null 2>&1; do
    [ $SECONDS -ge $deadline ] && fail "no window titled Kelvaro"
    sleep 0.2
  done
}

# Waits until the log holds the text at least N times.
wait_for_log_count() {  # text, count, seconds
  local deadline
  deadline=$(deadline_after "${3:-60}")
  while [ "$(log_count "$1")" -lt "$2" ]; do
    [ $SECONDS -ge $deadline ] && timed_out "$2 log lines: $1"
    kill -0 "$GAME_PID" 2>/dev/null || game_gone "$2 log lines: $1"
    sleep 0.2
  done
}

# After start_game: waits for the world and for the camera to settle on fighter one, then unpauses.
unpause_loaded_game() {
  wait_for_log "Loading + worldgen finished." 60
  wait_for_log "Camera glide finished" 60
  press_until_logged space "game::isPaused is now false"
}

# raylib polls input once per frame: hold each key or button for a few frames.
press_key() { xdotool keydown "$1"; sleep 0.2; xdotool keyup "$1"; sleep 0.2; }

# Holds a key down until the log holds the text more often than `before` times, then lets go:
# a key held is seen by the next frame however slow it is, and once. True when the line came.
hold_key_until_logged() {  # key, text, before
  local deadline
  deadline=$(deadline_after 10)
  xdotool keydown "$1"
  while [ "$(log_count "$2")" -le "$3" ] && [ $SECONDS -lt $deadline ]; do
    kill -0 "$GAME_PID" 2>/dev/null || { xdotool keyup "$1"; game_gone "log line: $2"; }
    sleep 0.1
  done
  xdotool keyup "$1"
  [ "$(log_count "$2")" -gt "$3" ]
}

# Presses a key until the game logs the expected line anew: a line from before the press does
# not count, so a press that is never seen is never taken for one that was.
press_until_logged() {  # key, log text
  local before tries
  before=$(log_count "$2")
  for tries in 1 2 3; do
    hold_key_until_logged "$1" "$2" "$before" && return 0
    sleep 0.5  # a frame sees the key up before it is pressed again
  done
  fail "pressing $1 never produced: $2"
}

# The same with a mouse button at a place, for a click the game logs (a GUI button seen twice
# would undo itself). ImGui takes a click once a frame has seen the button down and a later one
# up, so each try holds it longer, for a slower frame.
click_until_logged() {  # x, y, button, log text
  local before hold deadline
  before=$(log_count "$4")
  move_mouse "$1" "$2"
  for hold in 0.3 1 2 4; do
    xdotool mousedown "$3"
    sleep "$hold"
    xdotool mouseup "$3"
    deadline=$(deadline_after 10)
    while [ $SECONDS -lt $deadline ]; do
      [ "$(log_count "$4")" -gt "$before" ] && return 0
      kill -0 "$GAME_PID" 2>/dev/null || game_gone "log line: $4"
      sleep 0.1
    done
  done
  fail "clicking at ($1, $2) never produced: $4"
}
hold_key() { xdotool keydown "$1"; sleep "$2"; xdotool keyup "$1"; sleep 0.1; }
# Saves the message log with Ctrl+S, S held with Ctrl until the game logs a save anew, and sets
# SAVED_TEXT to the text file it wrote (a press shorter than a slow frame is never seen).
save_log_keys() {
  local before tries
  before=$(log_count "Log saved to")
  for tries in 1 2 3; do
    xdotool keydown ctrl
    if hold_key_until_logged s "Log saved to" "$before"; then xdotool keyup ctrl; break; fi
    xdotool keyup ctrl
    sleep 0.5  # a frame sees the keys up before they are pressed again
  done
  [ "$(log_count "Log saved to")" -gt "$before" ] || fail "Ctrl+S never saved the log"
  SAVED_TEXT="$WORK/$(grep -a "Log saved to" "$WORK/game.log" | sed -n "$((before + 1))p" |
    sed -E 's/.*Log saved to ([^ ]+\.txt).*/\1/')"
}
move_mouse() { xdotool mousemove "$1" "$2"; sleep 0.15; }
click() { move_mouse "$1" "$2"; xdotool mousedown "$3"; sleep 0.2; xdotool mouseup "$3"; sleep 0.2; }

# A screenshot of the whole display; prints its path. A grab that fails leaves no file, rather
# than the last one of the name, whose old picture would be read as the screen now.
screenshot() {
  rm -f "$SHOTS/$1.png"
  import -window root "$SHOTS/$1.png" || echo "screenshot $1: import failed" >&2
  echo "$SHOTS/$1.png"
}

# Keeps a screenshot past the scratch folder's removal and names it in the test's output.
show_screenshot() {  # path, name
  local dir="${KELVARO_SHOTS_KEPT:-${TMPDIR:-/tmp}/kelvaro-screenshots}" kept
  kept="$dir/$(basename "$0" .sh)-$2.png"
  mkdir -p "$dir"
  cp "$1" "$kept"
  echo "screenshot: $kept"
}

# Share of pixels (0-100) of a colour, given as hex rrggbb, in a screenshot.
colour_share() {
  convert "$1" -fill black +opaque "#$2" -fill white -opaque "#$2" -format "%[fx:100*mean]" info:
}

# Number of distinct colours in a screenshot region WxH+X+Y.
distinct_colours() { convert "$1" -crop "$2" +repage -format "%k" info:; }

# Number of differing pixels between two screenshots.
pixel_difference() { compare -metric AE "$1" "$2" null: 2>&1 || true; }

# Opens the Fights window with its button on the log window's controls line, where the log
# window first stands at 1280x720; the window opens beside the log, at (650, 450).
show_fights() { click_until_logged 540 534 1 "Fights window shown"; move_mouse 1200 40; }

# Waits up to N seconds for the game to end and sets GAME_STATUS (not in a subshell: wait needs the parent).
wait_game_exit() {
  local deadline
  deadline=$(deadline_after "${1:-20}")
  while kill -0 "$GAME_PID" 2>/dev/null; do
    [ $SECONDS -ge $deadline ] && timed_out "the game to exit"
    sleep 0.2
  done
  GAME_STATUS=0
  wait "$GAME_PID" || GAME_STATUS=$?
  GAME_PID=""
}

# Text in a screenshot region WxH+X+Y, read by OCR (enlarged, light text on dark made dark on light).
# Tesseract reads on one thread: on a busy machine its threads only wait for each other, and a
# reading took three times as long.
ocr_text() {  # image, region
  convert "$1" -crop "$2" +repage -resize 400% -colorspace Gray -negate "$WORK/ocr.png"
  OMP_THREAD_LIMIT=1 tesseract "$WORK/ocr.png" - --psm 6 2>/dev/null
}

# The same with only the region's light pixels kept, so that light text over the world's darker
# glyphs (the pause screen has no background) reads clean. Near-white alone kept too little of a
# letter's smoothed edges to read at all.
white_text() {  # image, region
  convert "$1" -crop "$2" +repage -colorspace Gray -threshold 45% -resize 400% -negate "$WORK/ocr.png"
  OMP_THREAD_LIMIT=1 tesseract "$WORK/ocr.png" - --psm 6 2>/dev/null
}

# The region read both ways.
screen_text() { ocr_text "$1" "$2"; white_text "$1" "$2"; }

# Takes screenshots until the region shows the text (a grep pattern); prints the last one's path.
# The second way of reading is tried only when the first does not show it.
wait_for_screen_text() {  # shot name, region, pattern, seconds
  local deadline shot text
  deadline=$(deadline_after "${4:-30}")
  while :; do
    shot=$(screenshot "$1")
    # Read whole before matching: grep -q stopping early would break the pipe under pipefail.
    text=$(ocr_text "$shot" "$2")
    grep -q -- "$3" <<<"$text" && { echo "$shot"; return 0; }
    text=$(white_text "$shot" "$2")
    grep -q -- "$3" <<<"$text" && { echo "$shot"; return 0; }
    [ $SECONDS -ge $deadline ] && return 1
    kill -0 "$GAME_PID" 2>/dev/null || game_gone "the screen to show: $3"
    sleep 0.3
  done
}

# The same until the region no longer shows the text.
wait_for_screen_text_gone() {  # shot name, region, pattern, seconds
  local deadline shot text
  deadline=$(deadline_after "${4:-30}")
  while :; do
    shot=$(screenshot "$1")
    text=$(screen_text "$shot" "$2")
    grep -q -- "$3" <<<"$text" || { echo "$shot"; return 0; }
    [ $SECONDS -ge $deadline ] && return 1
    sleep 0.3
  done
}

# Runs an input step, then waits a few seconds for the region to show the text; repeats the step
# when it does not (a click held shorter than a slow frame is never seen), waiting longer each
# time, as a slow machine reads the screen slowly too. Prints the shot's path. A step that would
# undo itself when seen twice (a GUI button that shows and hides a window) is no step for this:
# click it until the game logs it.
act_until_screen_text() {  # shot name, region, pattern, step...
  local name="$1" region="$2" pattern="$3" tries
  shift 3
  for tries in 1 2 3 4; do
    "$@"
    wait_for_screen_text "$name" "$region" "$pattern" $((5 * tries)) && return 0
  done
  return 1
}
