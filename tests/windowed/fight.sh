#!/usr/bin/env bash
# Unpaused, the two fighters walk up to each other and exchange turns; a screenshot
# shows them on neighbouring tiles.
source "$(dirname "$0")/lib.sh"
start_display
prepare_assets
start_game
unpause_loaded_game
wait_for_log "is now starting combat at location" 60
wait_for_log "has decided to do action" 60
turns_before=$(grep -ac "has decided to do" "$WORK/game.log" || true)
wait_for_log_count "has decided to do" $((turns_before + 2)) 30
screenshot fight >/dev/null
python3 - "$WORK/game.log" <<'PY' || fail "the fighters are not on neighbouring tiles"
import re, sys
# Last known tile of each fighter, from the tile hook's move lines.
last = {}
for line in open(sys.argv[1], errors="replace"):
    m = re.search(r"\[ECS\] onLocationComponentUpdated \[(\d+)\]\. \([-\d.]+, [-\d.]+\) -> \(([-\d.]+), ([-\d.]+)\)", line)
    if m:
        last[m.group(1)] = (float(m.group(2)), float(m.group(3)))
starts = [m for m in re.findall(r"Entity (\d+) is now starting combat", open(sys.argv[1], errors="replace").read())]
a = starts[0]
b = [e for e in last if e != a and abs(last[e][0] - last[a][0]) <= 1 and abs(last[e][1] - last[a][1]) <= 1]
sys.exit(0 if b else 1)
PY
echo "fight: ok"
