#!/usr/bin/env bash
# kelvaro --watch as a designer uses it: content files edited while the game runs, saved in
# place and as editors save (a new file renamed over the old). Each change is told in the log
# (how long after the save, printed), R plays the fight again under it (new name syllables of the
# same counts: the same fighters, their names in capitals), a save that changes no value does
# nothing, and a broken file is refused in a window while the game goes on with what it had,
# until a good save takes it away.
source "$(dirname "$0")/lib.sh"
start_display
prepare_assets
start_game --watch
wait_for_log "Watching the content under assets" 60
unpause_loaded_game

# Saves a file the way given and prints the time of the save: "in-place" or "rename".
save() {  # how, file, python statement changing the document d (or "same" to write it back as it is)
  python3 - "$WORK/assets/$2" "$1" "$3" <<'PY'
import json, os, sys, time
path, how, change = sys.argv[1:4]
text = open(path).read()
if change != "same":
    d = json.loads(text)
    exec(change)
    text = json.dumps(d, indent=2)
print(f"{time.time():.3f}")
if how == "rename":
    with open(path + ".saving~", "w") as out:
        out.write(text)
    os.rename(path + ".saving~", path)
else:
    with open(path, "w") as out:
        out.write(text)
PY
}

# Seconds from the save to the first log line holding the text, by the log's own time stamp.
latency() {  # saved at, text
  python3 - "$WORK/game.log" "$1" "$2" <<'PY'
import datetime, sys
log, saved, text = sys.argv[1], float(sys.argv[2]), sys.argv[3]
for line in open(log, errors="replace"):
    if text in line:
        stamp = datetime.datetime.strptime(line[1:24], "%Y-%m-%d %H:%M:%S.%f").timestamp()
        if stamp >= saved - 0.001:
            print(f"{stamp - saved:.3f}")
            break
PY
}

wait_for_log "removing from action event pool for entity " 60
name=$(grep -aoE -m1 "for entity [A-Z][a-z]+ [A-Z][a-z]+" "$WORK/game.log" | cut -d' ' -f3-)
loud=${name^^}
echo "first fighter: $name"

# A plain write of new name syllables, the same counts in capitals.
saved=$(save in-place raws/en/name_gen.json 'd = {k: [s.upper() for s in v] for k, v in d.items()}')
wait_for_log "in raws/en/name_gen.json: /end_syllables_first/0 \"n\" → \"N\"" 20
took=$(latency "$saved" "content changed: ")
echo "save to \"content changed\" in the log: $took s (plain write)"
press_until_logged r "Fight again: seed 1337 of config.json, on the content as it is now"
wait_for_log "for entity $loud" 60

# An editor's save: a new file renamed over the old one.
saved=$(save rename raws/en/combat_attack_wounds_map.json 'd["NORMAL_STRIKE_GLANCING_BLOW"]["woundTypes"][2]["chance"] = 0.4')
wait_for_log "content changed: 1 value in raws/en/combat_attack_wounds_map.json: /NORMAL_STRIKE_GLANCING_BLOW/woundTypes/2/chance 0.25 → 0.4" 20
took=$(latency "$saved" "NORMAL_STRIKE_GLANCING_BLOW/woundTypes/2/chance")
echo "save to \"content changed\" in the log: $took s (renamed over)"

# Saves that change no value: the same bytes in place and by rename, and other spacing.
changes=$(grep -ac "content changed:" "$WORK/game.log")
quiet=$(grep -ac "nothing to take" "$WORK/game.log")
save in-place raws/en/combat_attack_wounds_map.json same >/dev/null
wait_for_log_count "nothing to take" $((quiet + 1)) 20
save rename raws/en/combat_attack_wounds_map.json same >/dev/null
wait_for_log_count "nothing to take" $((quiet + 2)) 20
save in-place raws/en/combat_attack_wounds_map.json 'pass' >/dev/null
wait_for_log_count "nothing to take" $((quiet + 3)) 20
[ "$(grep -ac "content changed:" "$WORK/game.log")" -eq "$changes" ] || fail "a save that changed no value was taken"

# A half-written file: refused, shown in the window, and the game goes on with what it had.
good=$(cat "$WORK/assets/raws/en/combat_attack_wounds_map.json")
head -c 2000 <<<"$good" >"$WORK/assets/raws/en/combat_attack_wounds_map.json"
wait_for_log "content refused: 1 problem" 20
grep -aE "content refused: .*raws/en/combat_attack_wounds_map.json: \(whole file\): .*line [0-9]+" "$WORK/game.log" >/dev/null ||
  fail "the refusal does not name the file and the line"
shot=$(wait_for_screen_text refused 660x200+580+40 "Content refused" 20) || fail "no refusal window"
text=$(screen_text "$shot" 660x200+580+40)
grep -q "wounds" <<<"$text" || fail "the refusal window does not name the file: $text"
show_screenshot "$shot" refused
fights=$(grep -ac "Fight again:" "$WORK/game.log")
press_until_logged r "Fight again: seed 1337"
wait_for_log_count "Fight again:" $((fights + 1)) 10
line=$(grep -anF "Fight again:" "$WORK/game.log" | tail -1 | cut -d: -f1)
deadline=$((SECONDS + 60))
until tail -n +"$line" "$WORK/game.log" | grep -aqF "for entity $loud"; do
  [ $SECONDS -ge $deadline ] && fail "after the refusal the fight did not go on with the content it had"
  sleep 0.2
done

# The next good save takes the window away.
printf '%s' "$good" >"$WORK/assets/raws/en/combat_attack_wounds_map.json"
wait_for_log "content mended" 20
gone=$(wait_for_screen_text_gone mended 660x200+580+40 "Content refused" 20) || fail "the refusal window stayed"
show_screenshot "$gone" mended
echo "live_content: ok"
