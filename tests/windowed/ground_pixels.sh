#!/usr/bin/env bash
# The world drawn from the kept ground texture, with what stands on the tiles drawn over it, is
# pixel for pixel the world drawn tile by tile, at moments of a fight in the default cavern and in
# the cave world with eight fighters (bench_frame_rate --check-ground, beside the game).
source "$(dirname "$0")/lib.sh"
BENCH_BIN="$(dirname "$GAME_BIN")/bench_frame_rate"
[ -x "$BENCH_BIN" ] || fail "no bench_frame_rate beside $GAME_BIN"
start_display
for world in cavern caves; do
  (cd "$SOURCE_DIR" && "$BENCH_BIN" --world="$world" --fighters=8 --check-ground=3 >"$WORK/$world.txt" 2>&1) ||
    fail "the kept ground differs from the world drawn tile by tile in the $world: $(grep -a "pixels differ" "$WORK/$world.txt")"
  [ "$(grep -ac ": 0 pixels differ" "$WORK/$world.txt")" -eq 3 ] || fail "no comparison made in the $world"
  grep -a "pixels differ" "$WORK/$world.txt"
done
echo "ground_pixels: ok"
