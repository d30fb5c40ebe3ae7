#!/usr/bin/env bash
# The cave world with six fighters: unpaused, fighters walk along paths to each other and pair
# off, so two duels are fought at once before anyone dies; the Fights list then shows a chapter
# for each. Screenshots show the cave and the list.
source "$(dirname "$0")/lib.sh"
start_display
prepare_assets
python3 - "$WORK/assets/config.json" <<'PY'
import json, sys
path = sys.argv[1]; cfg = json.load(open(path))
cfg["world_data"]["generator"] = "caves"
cfg["population"] = {"fighters": 6}
json.dump(cfg, open(path, "w"))
PY
start_game
unpause_loaded_game
wait_for_log "is now starting combat at location" 120
screenshot cave >/dev/null
press_until_logged 4 "Simulation speed is now 8x"
wait_for_log "has lost too much blood. Setting to dead." 600

python3 - "$WORK/game.log" <<'PY' || fail "no two separate duels before the first death"
import re, sys
# Who fights whom, from the combat start listener, up to the first death.
pairs = set()
for line in open(sys.argv[1], errors="replace"):
    if "Setting to dead." in line:
        break
    m = re.search(r"Entity (\d+), iniatiator of combat, has been added to the list of targets for entity (\d+)", line)
    if m:
        pairs.add(frozenset(m.groups()))
pairs = [p for p in pairs if len(p) == 2]
sys.exit(0 if any(not (a & b) for a in pairs for b in pairs if a != b) else 1)
PY

open_fights() { click 68 566 1; move_mouse 1200 40; }
act_until_screen_text cave_fights 600x80+15+575 "Fight 2" open_fights >/dev/null ||
  fail "the Fights list does not show a second chapter"
echo "cave: ok"
