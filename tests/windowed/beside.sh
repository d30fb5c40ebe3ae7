#!/usr/bin/env bash
# Two fights of one seed side by side: the arena saves its fights on the shipped content and again
# with one wound chance raised, and `--beside` plays the first fight the change parts with the
# other's narration lined up beside it. J runs on to where they part and pauses there: the header
# names the line and time, the row is marked and reads both lines; J again goes on to the next
# difference; played out, the header tells each fight's outcome as its file's narration ends. Files
# of two different fights are refused before any window. Played alone on the changed content, the
# first file counts every line that differs, lists them, and says whether the outcome changed.
source "$(dirname "$0")/lib.sh"
ARENA_BIN="$(dirname "$GAME_BIN")/kelvaro-arena"
[ -x "$ARENA_BIN" ] || fail "no kelvaro-arena beside $GAME_BIN"
start_display
prepare_assets
CHANCE='raws/en/combat_attack_wounds_map.json:/NORMAL_STRIKE_GLANCING_BLOW/woundTypes/2/chance'
(cd "$WORK" && "$ARENA_BIN" --fights 30 --seed 17 --time-limit 120 --quiet --save-fights base >/dev/null &&
  "$ARENA_BIN" --fights 30 --seed 17 --time-limit 120 --quiet --set "$CHANCE=0.4" --save-fights changed >/dev/null) ||
  fail "the arena could not save the fights"

# The first fight the change parts: its number, the parting line (from 1) and time, a word of each
# line there that the other lacks, and who died in each file.
python3 - "$WORK" >"$WORK/facts.sh" <<'PY'
import json, re, shlex, sys
work = sys.argv[1]
# A word of one line that the other lacks, so a row showing it shows that line.
def own_word(text, other):
    theirs = set(re.findall(r"[A-Za-z]+", other))
    return next((w for w in re.findall(r"[A-Za-z]+", text) if w not in theirs and len(w) > 3), "")
def dead(lines):
    died = [l["text"][:-len(" has died from blood loss.")] for l in lines if l["text"].endswith(" has died from blood loss.")]
    return died[0].split()[-1] if died else "nobody"
candidates = []
for fight in range(30):
    a = json.load(open(f"{work}/base/fight-{fight}.json"))["narration"]
    b = json.load(open(f"{work}/changed/fight-{fight}.json"))["narration"]
    parted = next((i for i, (x, y) in enumerate(zip(a, b)) if x != y), None)
    # Parted in a line each side has at that time; one whose winner changed first.
    if parted is not None and a[parted]["step"] == b[parted]["step"]:
        candidates.append((dead(a) == dead(b), fight, parted, a, b))
if candidates:
    _, fight, parted, a, b = min(candidates, key=lambda c: c[:2])
    facts = {"FIGHT": fight, "LINE": parted + 1, "TIME": a[parted]["time"],
             "A_WORD": own_word(a[parted]["text"], b[parted]["text"]),
             "B_WORD": own_word(b[parted]["text"], a[parted]["text"]), "A_DEAD": dead(a), "B_DEAD": dead(b)}
    for key, value in facts.items():
        print(f"{key}={shlex.quote(str(value))}")
PY
# shellcheck source=/dev/null
source "$WORK/facts.sh"
[ -n "${FIGHT:-}" ] || fail "the raised chance parts none of the 30 fights of seed 17"
A="base/fight-$FIGHT.json"
B="changed/fight-$FIGHT.json"
echo "fight $FIGHT parts at line $LINE ($TIME); $A_DEAD dies in A, $B_DEAD in B"

OTHER="changed/fight-$(((FIGHT + 1) % 30)).json"
start_game --replay "$A" --beside "$OTHER"
wait_game_exit 20
[ "$GAME_STATUS" -eq 1 ] || fail "two files of different fights exited with status $GAME_STATUS, not 1"
grep -qF "$A and $OTHER are not one fight: \"fight\"" "$WORK/game.log" || fail "the refusal does not name both files and the key"
xdotool search --name "^Kelvaro$" >/dev/null 2>&1 && fail "a window opened for two files of different fights"

HEADER=1250x150+12+74  # the "Side by side" window's header, where it first stands at 1280x720
TABLE=1250x160+12+180
# The table scrolls to the row J chose a frame or more after the header names it: takes
# screenshots until over 5% of the table is of the colour, and prints the last one's path; the
# share last seen is left in $WORK/table_share.
wait_for_table_colour() {  # shot name, colour, seconds
  local deadline shot share
  deadline=$(deadline_after "$3")
  while :; do
    shot=$(screenshot "$1")
    share=$(convert "$shot" -crop "$TABLE" +repage -fuzz 3% -fill white -opaque "$2" -fill black +opaque white \
      -format "%[fx:100*mean]" info:)
    echo "$share" >"$WORK/table_share"
    python3 -c "import sys; sys.exit(0 if float(sys.argv[1]) > 5 else 1)" "$share" && { echo "$shot"; return 0; }
    [ $SECONDS -lt $deadline ] || return 1
    sleep 0.3
  done
}
start_game --replay "$A" --beside "$B"
wait_for_log "Loading + worldgen finished." 60
press_until_logged j "Replay: difference 1 at $TIME"
wait_for_log "game::isPaused is now true" 10
wait_for_screen_text parted "$HEADER" "Parted at [Ll]ine $LINE, $TIME" 20 >/dev/null || fail "the header does not say where they parted"
shot=$(wait_for_table_colour parted "#8c1f1f" 20) || fail "no row of the table is marked red"
show_screenshot "$shot" parted
# The parting row, found by its red ground, reads both lines.
read -r w h x y < <(convert "$shot" -crop "$TABLE" +repage -fuzz 3% -fill black +opaque "#8c1f1f" \
  -fill white -opaque "#8c1f1f" -trim -format "%w %h %X %Y\n" info: | tr -d +)
[ "$h" -gt 10 ] || fail "no row of the table is marked red"
marked=$(ocr_text "$shot" "${w}x${h}+$((x + 12))+$((y + 180))")
grep -q "parted" <<<"$marked" || fail "the red row is not marked parted: $marked"
for word in "$A_WORD" "$B_WORD"; do
  [ -z "$word" ] || grep -qw "$word" <<<"$marked" || fail "the parted row does not show \"$word\" of its lines: $marked"
done
grep -qF "B: " <<<"$(screen_text "$shot" "$HEADER")" || fail "the header does not show B's parting line"

press_until_logged j "Replay: difference 2 at"
wait_for_screen_text next "$HEADER" "at 2 of" 20 >/dev/null || fail "the header does not count the second difference"
shot=$(wait_for_table_colour next "#5c420a" 20) || fail "no later differing row is marked ($(cat "$WORK/table_share")% of the table)"
show_screenshot "$shot" next

press_until_logged 4 "Simulation speed is now 8x"
press_until_logged space "game::isPaused is now false"
wait_for_log "fight over after" 120
verdict="The same outcome"
[ "$A_DEAD" != "$B_DEAD" ] && verdict="Outcomes differ"
shot=$(wait_for_screen_text outcome "$HEADER" "$verdict" 20) || fail "the header does not say: $verdict"
show_screenshot "$shot" outcome
said=$(screen_text "$shot" "$HEADER")
for name in "$A_DEAD" "$B_DEAD"; do
  [ "$name" = nobody ] || grep -qF "$name" <<<"$said" || fail "the outcomes do not name $name: $said"
done
kill "$GAME_PID"
wait_game_exit 20

# Alone, the first file on the changed content: every difference counted and listed, and the outcome.
python3 - "$WORK/assets/raws/en/combat_attack_wounds_map.json" <<'PY'
import json, sys
d = json.load(open(sys.argv[1]))
d["NORMAL_STRIKE_GLANCING_BLOW"]["woundTypes"][2]["chance"] = 0.4
json.dump(d, open(sys.argv[1], "w"), indent=1)
PY
start_game --replay "$A"
wait_for_log "Loading + worldgen finished." 60
press_until_logged 4 "Simulation speed is now 8x"
wait_for_log "fight over after" 120
grep -aqF "Replay: diverged at line $LINE ($TIME)" "$WORK/game.log" || fail "the replay did not part at line $LINE"
grep -aqE "Replay: \.\.\. and [0-9]+ more lines? differs?$" "$WORK/game.log" || fail "the console does not count the other differences"
if [ "$A_DEAD" != "$B_DEAD" ]; then
  grep -aqF "Replay: Outcome changed: " "$WORK/game.log" || fail "the console does not say the outcome changed"
else
  grep -aqF "Replay: Outcome unchanged: " "$WORK/game.log" || fail "the console does not say the outcome stayed"
fi
press_until_logged j "Replay: difference 1 at $TIME"
shot=$(wait_for_screen_text differences 1250x60+12+74 "[0-9]* lines differ" 20) || fail "no list of the differences"
show_screenshot "$shot" differences
echo "beside: ok"
