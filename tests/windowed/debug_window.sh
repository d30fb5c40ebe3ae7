#!/usr/bin/env bash
# F10's render debug window tells the frame time and how many frames and simulation steps ran in
# the last second: at 8x speed, more steps a second than normal speed could run at the frames a
# second it shows (60, or 4 a frame when frames come slower than 15 a second).
source "$(dirname "$0")/lib.sh"
start_display
prepare_assets
start_game
unpause_loaded_game
press_until_logged 4 "Simulation speed is now 8x"
move_mouse 1200 40
press_until_logged F10 "Render debug window shown"
# A window without a place of its own opens near the top left. Its figures are those of the last
# whole second, which may have begun before Space and 4 were seen: read until one is of 8x.
deadline=$(deadline_after 30)
while :; do
  shot=$(wait_for_screen_text render_debug 700x300+0+0 "steps a second" 20) || fail "no frame rate in the F10 window"
  text=$(screen_text "$shot" 700x300+0+0)
  # OCR may miss a figure: read again rather than stop at a grep that found nothing.
  frames=$(grep -oE "[0-9]+ frames a second" <<<"$text" | head -1 | awk '{print $1}' || true)
  steps=$(grep -oE "Simulation [0-9]+ steps a second" <<<"$text" | head -1 | awk '{print $2}' || true)
  normal=$((${frames:-0} * 4 < 60 ? ${frames:-0} * 4 : 60))
  [ -n "$steps" ] && [ "${frames:-0}" -gt 0 ] && [ "$steps" -gt "$normal" ] && break
  [ $SECONDS -lt $deadline ] ||
    fail "at 8x the simulation should run over the $normal steps a second of normal speed at ${frames:-no} frames a second: $text"
done
show_screenshot "$shot" render_debug
grep -qE "Frame time [0-9.]+ ?ms" <<<"$text" || fail "no frame time: $text"
echo "debug_window: ok"
