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

cleanup() {
  [ -n "$GAME_PID" ] && kill "$GAME_PID" 2>/dev/null || true
  [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null || true
  if [ -z "${KELVARO_KEEP:-}" ]; then rm -rf "$WORK"; fi
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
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

start_display() {
  local n
  for n in $(seq 90 140); do
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] && continue
    Xvfb ":$n" -screen 0 1280x720x24 -nolisten tcp >/dev/null 2>&1 &
    XVFB_PID=$!
    export DISPLAY=":$n"
    for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && return 0; sleep 0.1; done
  done
  fail "could not start Xvfb"
}

# Copies the assets into the scratch folder; edit them there before start_game.
prepare_assets() { cp -r "$SOURCE_DIR/assets" "$WORK/assets"; }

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
  local deadline=$((SECONDS + ${2:-60}))
  while ! grep -aqF -- "$1" "$WORK/game.log" 2>/dev/null; do
    [ $SECONDS -ge $deadline ] && fail "timed out waiting for log line: $1"
    kill -0 "$GAME_PID" 2>/dev/null || fail "game exited while waiting for: $1"
    sleep 0.2
  done
}

wait_for_window() {
  local deadline=$((SECONDS + ${1:-30}))
  until xdotool search --name "^Kelvaro$" >/dev/null 2>&1; do
    [ $SECONDS -ge $deadline ] && fail "no window titled Kelvaro"
    sleep 0.2
  done
}

# Waits until the log holds the text at least N times.
wait_for_log_count() {  # text, count, seconds
  local deadline=$((SECONDS + ${3:-60}))
  while [ "$(grep -acF -- "$1" "$WORK/game.log" 2>/dev/null || true)" -lt "$2" ]; do
    [ $SECONDS -ge $deadline ] && fail "timed out waiting for $2 log lines: $1"
    kill -0 "$GAME_PID" 2>/dev/null || fail "game exited while waiting for $2 lines: $1"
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
# Presses a key until the game logs the expected line: a busy machine can draw a frame more
# slowly than a key is held, and that press is never seen.
press_until_logged() {  # key, log text
  local tries deadline
  for tries in 1 2 3 4 5; do
    press_key "$1"
    deadline=$((SECONDS + 3))
    while [ $SECONDS -lt $deadline ]; do
      grep -aqF -- "$2" "$WORK/game.log" && return 0
      sleep 0.2
    done
  done
  fail "pressing $1 never produced: $2"
}
hold_key() { xdotool keydown "$1"; sleep "$2"; xdotool keyup "$1"; sleep 0.1; }
ctrl_s() { xdotool keydown ctrl; sleep 0.1; xdotool keydown s; sleep 0.2; xdotool keyup s; sleep 0.1; xdotool keyup ctrl; }
move_mouse() { xdotool mousemove "$1" "$2"; sleep 0.15; }
click() { move_mouse "$1" "$2"; xdotool mousedown "$3"; sleep 0.2; xdotool mouseup "$3"; sleep 0.2; }

screenshot() { import -window root "$SHOTS/$1.png"; echo "$SHOTS/$1.png"; }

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

# Waits up to N seconds for the game to end and sets GAME_STATUS (not in a subshell: wait needs the parent).
wait_game_exit() {
  local deadline=$((SECONDS + ${1:-20}))
  while kill -0 "$GAME_PID" 2>/dev/null; do
    [ $SECONDS -ge $deadline ] && fail "game did not exit"
    sleep 0.2
  done
  GAME_STATUS=0
  wait "$GAME_PID" || GAME_STATUS=$?
  GAME_PID=""
}

# Text in a screenshot region WxH+X+Y, read by OCR (enlarged, light text on dark made dark on light).
ocr_text() {  # image, region
  convert "$1" -crop "$2" +repage -resize 400% -colorspace Gray -negate "$WORK/ocr.png"
  tesseract "$WORK/ocr.png" - --psm 6 2>/dev/null
}

# The region read twice: as it is, and with only its near-white pixels kept, so that white text
# over the world's glyphs (the pause screen has no background) reads clean.
screen_text() {  # image, region
  ocr_text "$1" "$2"
  convert "$1" -crop "$2" +repage -fuzz 20% -fill black +opaque white -resize 400% -colorspace Gray -negate "$WORK/ocr.png"
  tesseract "$WORK/ocr.png" - --psm 6 2>/dev/null
}

# Takes screenshots until the region shows the text (a grep pattern); prints the last one's path.
wait_for_screen_text() {  # shot name, region, pattern, seconds
  local deadline=$((SECONDS + ${4:-30})) shot text
  while :; do
    shot=$(screenshot "$1")
    # Read whole before matching: grep -q stopping early would break the pipe under pipefail.
    text=$(screen_text "$shot" "$2")
    grep -q -- "$3" <<<"$text" && { echo "$shot"; return 0; }
    [ $SECONDS -ge $deadline ] && return 1
    kill -0 "$GAME_PID" 2>/dev/null || fail "game exited while waiting for the screen to show: $3"
    sleep 0.3
  done
}

# The same until the region no longer shows the text.
wait_for_screen_text_gone() {  # shot name, region, pattern, seconds
  local deadline=$((SECONDS + ${4:-30})) shot text
  while :; do
    shot=$(screenshot "$1")
    text=$(screen_text "$shot" "$2")
    grep -q -- "$3" <<<"$text" || { echo "$shot"; return 0; }
    [ $SECONDS -ge $deadline ] && return 1
    sleep 0.3
  done
}

# Runs an input step, then waits a few seconds for the region to show the text; repeats the step
# when it does not (a click held shorter than a slow frame is never seen). Prints the shot's path.
act_until_screen_text() {  # shot name, region, pattern, step...
  local name="$1" region="$2" pattern="$3" tries
  shift 3
  for tries in 1 2 3 4; do
    "$@"
    wait_for_screen_text "$name" "$region" "$pattern" 5 && return 0
  done
  return 1
}
