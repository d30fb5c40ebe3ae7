#!/usr/bin/env bash
# The cave world with six fighters: unpaused, fighters walk along paths to each other and pair
# off, so two duels are fought at once before anyone dies; the Fights window then shows a chapter
# for each. Once a fighter has died the window offers N, and N brings the next round: new
# fighters on the floor of the largest cave, who find each other again. Screenshots show the
# cave, the list and the next round.
source "$(dirname "$0")/lib.sh"
start_display
prepare_assets
short_fights
edit_config 'cfg["world_data"]["generator"] = "caves"; cfg["population"] = {"fighters": 6}'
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

show_fights
wait_for_screen_text cave_fights 610x120+655+478 "Fight 2" 20 >/dev/null ||
  fail "the Fights window does not show a second chapter"

shot=$(wait_for_screen_text round_over 420x24+10+496 "next round" 20) || fail "the log window does not offer the next round"
show_screenshot "$shot" round_over
press_until_logged space "game::isPaused is now true"
wait_for_screen_text paused_offer 460x24+0+20 "next round once a fighter has died" 10 >/dev/null ||
  fail "the pause text does not say what N does in the cave"
starts=$(grep -ac "is now starting combat at location" "$WORK/game.log" || true)
press_until_logged n "Next round: seed"
press_until_logged space "game::isPaused is now false"
wait_for_log_count "is now starting combat at location" $((starts + 1)) 120
names=$(grep -a "Next round: seed" -A100000 "$WORK/game.log" | grep -aoE "Entity [0-9]+ is now starting combat" | head -1)
[ -n "$names" ] || fail "nobody fights in the next round"
show_screenshot "$(screenshot next_round)" next_round
echo "cave: ok"
