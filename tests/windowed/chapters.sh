#!/usr/bin/env bash
# The cave with eight fighters, fought until four have died. Every chapter that ended says who
# won and who died of what after how long, a death after the end is told in a chapter, and a
# melee has one heading, the same in the saved log, in the console and in the Fights window.
# A click on the first chapter glides the camera to where that fight was.
source "$(dirname "$0")/lib.sh"
start_display
prepare_assets
edit_config 'cfg["world_data"]["generator"] = "caves"; cfg["population"] = {"fighters": 8}'
start_game
unpause_loaded_game
press_until_logged 4 "Simulation speed is now 8x"
# The first winner goes for a fighter already fighting: a melee.
wait_for_log "(the chapter's heading now)" 200
wait_for_log_count "has lost too much blood. Setting to dead." 4 200
press_until_logged space "game::isPaused is now true"

save_log_keys
text="$SAVED_TEXT"
[ -f "$text" ] || fail "Ctrl+S never saved the log"

python3 - "$text" "$WORK/game.log" <<'PY' || fail "the chapters do not tell every fight's outcome (saved log: $text)"
import re, sys
saved = [line.rstrip("\n") for line in open(sys.argv[1], encoding="utf-8")]
console = open(sys.argv[2], encoding="utf-8", errors="replace").read().splitlines()
header = re.compile(r"^(Fight|Melee) (\d+): .+ against .+$")
outcome = re.compile(r"^(Fight|Melee) (\d+): .+ won; (.+) died of blood loss( from the wounds of (Fight|Melee) \d+)? "
                     r"after [0-9hmin s]+, \d+ exchanges?$")
fell = re.compile(r"^Melee (\d+): (.+) died of blood loss after [0-9hmin s]+; .+ fights? on$")
later = re.compile(r"^(Fight|Melee) (\d+): (.+) won, and later died of wounds, [0-9hmin s]+ after$")
headings = {m.group(2): line for line in saved if (m := header.match(line))}
ended = {m.group(2) for line in saved if (m := outcome.match(line))}
told_dead = {m.group(3) for line in saved if (m := outcome.match(line) or later.match(line))}
told_dead |= {m.group(2) for line in saved if (m := fell.match(line))}
dead = [m.group(1) for line in console if (m := re.search(r"Combatant (.+) has lost too much blood", line))]
problems = [] if ended else ["no chapter tells its outcome"]
problems += [f"the death of {name} is in no chapter" for name in dead if name not in told_dead]
problems += [f"chapter {n} ended without a heading" for n in ended if n not in headings]
# The heading the console gave a chapter last, when others joined it, is the saved log's.
for line in console:
    if (m := re.search(r"\] ((Fight|Melee) (\d+): .+ against .+) \(the chapter's heading now\)$", line)):
        if headings.get(m.group(3)) != m.group(1):
            problems.append(f"chapter {m.group(3)}: the console says {m.group(1)!r}, the saved log {headings.get(m.group(3))!r}")
if not any(h.startswith("Melee") for h in headings.values()):
    problems.append("no melee heading in the saved log")
print(f"{len(headings)} chapters, {len(ended)} ended, deaths: {dead}", file=sys.stderr)
print("\n".join(problems), file=sys.stderr)
sys.exit(1 if problems else 0)
PY

# The Fights window beside the log: the rows say how the fights ended, under the log's headings.
show_fights
shot=$(wait_for_screen_text fights 610x225+655+478 "won" 20) || fail "the Fights window tells no outcome"
show_screenshot "$shot" fights_window
screen_text "$shot" 610x225+655+478 >"$WORK/fights.txt"
python3 - "$text" "$WORK/fights.txt" <<'PY' || fail "the Fights window and the saved log head a chapter differently"
import re, sys
saved = {m.group(2): m.group(1) for line in open(sys.argv[1], encoding="utf-8")
         if (m := re.match(r"^(Fight|Melee) (\d+): .+ against ", line))}
shown = set(re.findall(r"(Fight|Melee) (\d+):", open(sys.argv[2]).read()))
wrong = [f"{kind} {n} shown, {saved.get(n)} {n} saved" for kind, n in shown if saved.get(n, kind) != kind]
print("\n".join(wrong), file=sys.stderr)
sys.exit(1 if wrong or not shown else 0)
PY

# A click on the first chapter: the camera glides to where its fight was and comes to rest there.
glides=$(grep -ac "Camera glide finished" "$WORK/game.log" || true)
click 700 486 1
move_mouse 1200 40
wait_for_log "Camera glides to fight 1 at tile" 10
wait_for_log_count "Camera glide finished" $((glides + 1)) 20
read -r tx ty < <(grep -a "Camera glides to fight 1 at tile" "$WORK/game.log" | tail -1 |
  sed -E 's/.*at tile ([0-9.]+), ([0-9.]+).*/\1 \2/')
read -r cx cy < <(grep -a "Camera glide finished" "$WORK/game.log" | tail -1 | sed -E 's/.*at \(([0-9.-]+), ([0-9.-]+)\).*/\1 \2/')
python3 -c "import sys; tx, ty, cx, cy = map(float, sys.argv[1:]); sys.exit(0 if abs(cx - (tx * 20 + 10)) < 1 and abs(cy - (ty * 20 + 10)) < 1 else 1)" \
  "$tx" "$ty" "$cx" "$cy" || fail "the camera came to rest at ($cx, $cy), not on tile ($tx, $ty)"
show_screenshot "$(screenshot glided)" glided
echo "chapters: ok"
