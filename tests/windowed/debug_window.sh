#!/usr/bin/env bash
# F10's render debug window tells the frame time and how many frames and simulation steps ran in
# the last second: at 8x speed, steps a second run well above the 60 of normal speed.
source "$(dirname "$0")/lib.sh"
start_display
prepare_assets
start_game
unpause_loaded_game
press_until_logged 4 "Simulation speed is now 8x"
move_mouse 1200 40
show_debug() { press_key F10; }
# A window without a place of its own opens near the top left.
shot=$(act_until_screen_text render_debug 700x300+0+0 "steps a second" show_debug) || fail "no frame rate in the F10 window"
show_screenshot "$shot" render_debug
text=$(screen_text "$shot" 700x300+0+0)
grep -qE "Frame time [0-9.]+ ?ms" <<<"$text" || fail "no frame time: $text"
steps=$(grep -oE "Simulation [0-9]+ steps a second" <<<"$text" | head -1 | awk '{print $2}')
[ -n "$steps" ] && [ "$steps" -gt 60 ] || fail "at 8x the simulation should run over 60 steps a second: $text"
echo "debug_window: ok"
