#!/usr/bin/env bash
# The cavern is drawn from the glyph atlas under the camera, and holding D pans the view.
source "$(dirname "$0")/lib.sh"
start_display
prepare_assets
start_game
wait_for_log "Loading + worldgen finished." 60
wait_for_log "Camera glide finished" 60
before=$(screenshot world_before)
# The right half of the screen is world only: many glyph colours, not a blank background.
colours=$(distinct_colours "$before" 500x300+700+380)
[ "$colours" -gt 4 ] || fail "the world region shows only $colours colours"
changed=0
for _ in 1 2 3 4 5; do
  hold_key d 0.5
  after=$(screenshot world_after)
  changed=$(pixel_difference "$before" "$after")
  [ "${changed%%.*}" -gt 2000 ] && break
done
[ "${changed%%.*}" -gt 2000 ] || fail "the view did not move after D ($changed pixels changed)"
echo "world_view: ok"
