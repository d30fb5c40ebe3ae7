#!/usr/bin/env bash
# The cave world with six fighters: unpaused, fighters walk along paths to each other, a
# fight starts and a death follows; a screenshot shows the cave.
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
wait_for_log "has lost too much blood. Setting to dead." 600
echo "cave: ok"
