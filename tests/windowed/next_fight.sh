#!/usr/bin/env bash
# Once the first fight has ended, N brings the next one: new fighters, a new chapter, and a
# seed in the log with which the arena saves the very same fight (its narration line for line
# as the window told it). The Fights window then jumps the log to the first chapter at a click.
source "$(dirname "$0")/lib.sh"
ARENA_BIN="$(dirname "$GAME_BIN")/kelvaro-arena"
[ -x "$ARENA_BIN" ] || fail "no kelvaro-arena beside $GAME_BIN"
start_display
prepare_assets
short_fights
start_game
unpause_loaded_game
press_until_logged 4 "Simulation speed is now 8x"
wait_for_log "has lost too much blood. Setting to dead." 300
wait_for_screen_text first_over 420x24+10+496 "next fight" 20 >/dev/null ||
  fail "the log window does not offer the next fight"

press_until_logged n "Next fight: seed"
seed=$(grep -aoE -m1 "Next fight: seed [0-9]+" "$WORK/game.log" | awk '{print $4}')
# The first fight's winner may bleed to death before N is seen: the next fight's death is the
# first one after N.
deaths=$(log_count "has lost too much blood. Setting to dead.")
wait_for_log_count "is now starting combat at location" 2 120
screenshot next_fight >/dev/null
wait_for_log_count "has lost too much blood. Setting to dead." $((deaths + 1)) 300

save_log_keys
text="$SAVED_TEXT"
[ -f "$text" ] || fail "Ctrl+S never saved the log"
grep -qE "^Fight 2: .+ against .+$" "$text" || fail "no chapter for the next fight in the log"

(cd "$WORK" && "$ARENA_BIN" --fights 1 --seed "$seed" --save-fight 0 next.json --quiet >arena.txt) ||
  fail "the arena could not save the fight of seed $seed"
python3 - "$text" "$WORK/next.json" "$seed" <<'PY' || fail "the arena's fight of seed $seed is not the one the window showed"
import json, re, sys
log = [line.rstrip("\n") for line in open(sys.argv[1], encoding="utf-8")]
start = next(i for i, line in enumerate(log) if line.startswith("Next fight: seed " + sys.argv[3]))
# The chapter lines and notes are the log window's own; the rest is the fight's narration.
own = re.compile(r"^(Fight|Melee) \d+: |joins the fight against|died of .+ after .+ exchange|^Log saved to")
told = [line for line in log[start + 1:] if not own.search(line)]
recorded = [line["text"] for line in json.load(open(sys.argv[2]))["narration"]]
if len(recorded) < 10 or told[:len(recorded)] != recorded:
    for i, (a, b) in enumerate(zip(told, recorded)):
        if a != b:
            print(f"line {i + 1}: window {a!r}, arena {b!r}", file=sys.stderr)
            break
    print(f"{len(told)} lines told, {len(recorded)} recorded", file=sys.stderr)
    sys.exit(1)
PY

show_fights
wait_for_screen_text fights_list 610x225+655+478 "Fight 2" 20 >/dev/null || fail "no Fights window"
jump=$(act_until_screen_text fights_jump 600x60+15+548 "Fight 1:" click 700 486 1) ||
  fail "a click on the first fight does not show its chapter at once"
echo "next_fight: ok"
