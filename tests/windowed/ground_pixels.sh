#!/usr/bin/env bash
# The world drawn from the kept ground texture, with what stands on the tiles drawn over it, is
# pixel for pixel every tile drawn one by one with what stands on them over the tiles, at moments
# of a fight in the default cavern and in the cave world with eight fighters, and with a fighter
# caught between tiles (bench_frame_rate --check-ground, beside the game). The two images of a
# moment that differs are kept beside the screenshots.
source "$(dirname "$0")/lib.sh"
BENCH_BIN="$(dirname "$GAME_BIN")/bench_frame_rate"
[ -x "$BENCH_BIN" ] || fail "no bench_frame_rate beside $GAME_BIN"
KEPT="${KELVARO_SHOTS_KEPT:-${TMPDIR:-/tmp}/kelvaro-screenshots}/ground_pixels"
start_display
for world in cavern caves; do
  mkdir -p "$WORK/$world-images"
  if ! (cd "$SOURCE_DIR" && "$BENCH_BIN" --world="$world" --fighters=8 --check-ground=3 \
    --ground-images="$WORK/$world-images" >"$WORK/$world.txt" 2>&1); then
    mkdir -p "$KEPT"
    cp "$WORK/$world-images"/*.png "$KEPT/" 2>/dev/null || true
    fail "the kept ground differs from the world drawn tile by tile in the $world (images in $KEPT):" \
      "$(grep -a "pixels differ\|no fighter" "$WORK/$world.txt" | grep -v ": 0 pixels differ")"
  fi
  [ "$(grep -ac ": 0 pixels differ" "$WORK/$world.txt")" -eq 4 ] || fail "not every comparison made in the $world"
  grep -a "pixels differ" "$WORK/$world.txt"
done
echo "ground_pixels: ok"
