#!/usr/bin/env bash
# The window made smaller, to 800x500, once the game runs: the log window, placed at the bottom
# left of the 1280x720 screen, is brought back onto the smaller one whole, its title, its
# controls and its lines in sight; made larger again, it stays where it is.
source "$(dirname "$0")/lib.sh"
start_display
prepare_assets
start_game
wait_for_log "Loading + worldgen finished." 60
wait_for_log "Camera glide finished" 60
wait_for_screen_text before 300x24+12+456 "Orvandel" 20 >/dev/null || fail "no log window at the bottom left"

window=$(xdotool search --name "^Kelvaro$" | head -1)
xdotool windowsize "$window" 800 500
wait_for_log 'Window "Orvandel" brought onto the 800x500 screen' 30
read -r x y w h < <(grep -a 'Window "Orvandel" brought onto the 800x500 screen' "$WORK/game.log" | tail -1 |
  sed -E 's/.*screen: \(([0-9.]+), ([0-9.]+)\) ([0-9.]+) x ([0-9.]+).*/\1 \2 \3 \4/')
python3 -c "import sys; x, y, w, h = map(float, sys.argv[1:]); sys.exit(0 if x >= 0 and y >= 0 and x + w <= 800 and y + h <= 500 else 1)" \
  "$x" "$y" "$w" "$h" || fail "the log window is still off the screen: ($x, $y) $w x $h"
top=${y%.*}
shot=$(wait_for_screen_text small 300x24+12+$((top + 4)) "Orvandel" 20) || fail "the log window's title is not in sight at y $top"
show_screenshot "$shot" small
grep -q "Speed" <<<"$(screen_text "$shot" 300x50+12+$((top + 20)))" || fail "the log window's controls are not in sight"
bottom=$((top + ${h%.*}))
[ "$bottom" -le 500 ] || fail "the log window ends at $bottom, below the 500 pixels of the window"

xdotool windowsize "$window" 1280 720
wait_for_screen_text large 300x24+12+$((top + 4)) "Orvandel" 20 >/dev/null || fail "made larger, the log window moved"
echo "resize: ok"
