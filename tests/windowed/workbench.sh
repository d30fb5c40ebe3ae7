#!/usr/bin/env bash
# The Workbench while the content is watched: a saved change is compared with the content before
# it in the arena's processes and the window shows the verdict (read from a screenshot; the time
# from the save to it is printed); a change saved while a comparison runs cancels it; the button
# plays the fight the change moved most.
source "$(dirname "$0")/lib.sh"
start_display
prepare_assets
start_game --watch
wait_for_log "Watching the content under assets" 60
unpause_loaded_game
move_mouse 5 5  # no tooltip over the windows
region=800x460+460+250
wounds="$WORK/assets/raws/en/combat_attack_wounds_map.json"

graze() {  # chance; prints the time of the save
  python3 - "$wounds" "$1" <<'PY'
import json, os, sys, time
path, chance = sys.argv[1], float(sys.argv[2])
d = json.load(open(path))
d["NORMAL_STRIKE_GLANCING_BLOW"]["woundTypes"][2]["chance"] = chance
print(f"{time.time():.3f}")
with open(path + ".saving~", "w") as out:
    json.dump(d, out, indent=2)
os.rename(path + ".saving~", path)
PY
}

saved=$(graze 0.4)
wait_for_log "Workbench verdict" 60
grep -aE "Workbench verdict [0-9.]+ s after the save: Sequential test of fight duration" "$WORK/game.log" >/dev/null ||
  fail "the verdict is not the sequential test's"
echo "save to the verdict: $(grep -aoE -m1 "Workbench verdict [0-9.]+ s" "$WORK/game.log" | grep -oE "[0-9.]+") s (graze 0.25 -> 0.4)"
# The window grows to its verdict over a frame or two: the changed measures' title is read last.
shot=$(wait_for_screen_text verdict $region "Changed (" 20) || fail "no changed measures in the Workbench window"
text=$(screen_text "$shot" $region)
grep -q "Workbench" <<<"$text" || fail "the window is not the Workbench: $text"
grep -q "Sequential test of fight duration" <<<"$text" || fail "no sequential test read in the window: $text"
grep -qE "changed after|unchanged within" <<<"$text" || fail "no verdict read in the window: $text"
show_screenshot "$shot" verdict

# Two saves close together: the first's comparison is cancelled unless it was over before the
# second save; the window shows the second's verdict.
verdicts=$(grep -ac "Workbench verdict" "$WORK/game.log")
graze 0.5 >/dev/null
wait_for_log "chance 0.4 → 0.5" 20
graze 0.1 >/dev/null
wait_for_log "chance 0.5 → 0.1" 20
wait_for_log_count "Workbench verdict" $((verdicts + 1)) 60
first_over=$(sed -n '/chance 0.4 → 0.5/,/chance 0.5 → 0.1/p' "$WORK/game.log" | grep -ac "Workbench verdict" || true)
shot=$(wait_for_screen_text latest $region "Decided" 20) || fail "no verdict for the latest change"
text=$(screen_text "$shot" $region)
grep -q "chance 0.5" <<<"$text" || fail "the window does not show the latest change: $text"
if [ "$first_over" -eq 0 ]; then
  grep -q "was cancelled" <<<"$text" || fail "the comparison under way was not said to be cancelled: $text"
  echo "the comparison under way was cancelled by the next save"
fi
show_screenshot "$shot" latest

# The button plays the fight the change moved most, and R plays it again.
# The window's one button, found by the shipped style's button colour in the window's region.
box=$(convert "$shot" -crop $region +repage -fill white -opaque 'srgb(61,73,79)' -fill black +opaque white -format '%@' info:)
IFS='x+' read -r bw bh bx by <<<"$box"
IFS='x+' read -r _ _ rx ry <<<"$region"
[ "$bw" -gt 200 ] && [ "$bh" -lt 40 ] || fail "no button to play the fight the change moved most ($box)"
# A click held shorter than a slow frame is never seen: clicked until the game plays the fight.
click_until_logged $((rx + bx + bw / 2)) $((ry + by + bh / 2)) 1 "the fight the change moved most ("
fight=$(grep -aoE "Fight [0-9]+ of seed 1337: the fight the change moved most" "$WORK/game.log" | tail -1 | grep -oE "^Fight [0-9]+" | cut -d' ' -f2)
[ -n "$fight" ] || fail "the button did not play an arena fight of seed 1337"
echo "the fight the change moved most: fight $fight of seed 1337"
press_until_logged r "Fight again: fight $fight of seed 1337, on the content as it is now"
echo "workbench: ok"
