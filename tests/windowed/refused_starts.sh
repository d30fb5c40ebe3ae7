#!/usr/bin/env bash
# Each broken copy of the shipped assets stops the game with status 1 before its window step, with
# every problem on stderr as "file: JSON path: fault", and kelvaro-check lists the same lines.
source "$(dirname "$0")/lib.sh"
CHECK_BIN="$(dirname "$GAME_BIN")/kelvaro-check"
[ -x "$CHECK_BIN" ] || fail "no kelvaro-check beside $GAME_BIN"
start_display
prepare_assets

# One row a line: name | file | Python edit | the line's start ("file: path: ") | a fault text. The edit
# changes the file's document `d`, or sets TEXT (the file's new text), DELETE or FOLDER (a folder in
# its place); `root` is the copy's assets folder, `path` the file's path, and `json` is at hand. A file
# of the glyph atlas, which the build writes beside the game, is copied into the copy first: a tree's
# own takes the build's place.
cat >"$WORK/rows.txt" <<'ROWS'
state_chance_text|raws/en/combat_action_to_state_map.json|d["PIN_CONTROL_AFFIX_TO_GROUND"]["ON_GROUND"]["chance"] = "x"|/PIN_CONTROL_AFFIX_TO_GROUND/ON_GROUND/chance|expected a number
state_unknown|raws/en/combat_action_to_state_map.json|d["PIN_CONTROL_AFFIX_TO_GROUND"]["AAA_BOGUS"] = {"chance": 0.1}|/PIN_CONTROL_AFFIX_TO_GROUND/AAA_BOGUS|is not an enumerator of CombatantState
state_chance_seven|raws/en/combat_action_to_state_map.json|d["STRIKE_KICK"]["STUNNED"] = {"chance": 7}|/STRIKE_KICK/STUNNED/chance|chance 7 is outside [0, 1]
state_chance_negative|raws/en/combat_action_to_state_map.json|d["PIN_CONTROL_AFFIX_TO_GROUND"]["ON_GROUND"]["chance"] = -3|/PIN_CONTROL_AFFIX_TO_GROUND/ON_GROUND/chance|chance -3 is outside [0, 1]
wound_chance_seven|raws/en/combat_attack_wounds_map.json|d["STRIKE_PUNCH_JAB"]["woundTypes"][0]["chance"] = 7|/STRIKE_PUNCH_JAB/woundTypes/0/chance|chance 7 is outside [0, 1]
wound_type_unknown|raws/en/combat_attack_wounds_map.json|d["STRIKE_PUNCH_JAB"]["woundTypes"][1]["type"] = "OPEN_WOUND_SCRATCH"|/STRIKE_PUNCH_JAB/woundTypes/1/type|is not an enumerator of WoundType
action_missing|raws/en/combat_attack_wounds_map.json|del d["STRIKE_PUNCH_JAB"]|(whole file)|missing required key "STRIKE_PUNCH_JAB"
font_size_zero|config.json|d["fonts"]["default_size"] = 0|/fonts/default_size|font size 0 is outside 6 to 48 pixels
font_size_huge|config.json|d["fonts"]["default_size"] = 2000|/fonts/default_size|font size 2000 is outside 6 to 48 pixels
font_file_missing|config.json|d["fonts"]["en"] = "/no/such/font.ttf"|/fonts/en|does not exist
font_file_folder|config.json|d["fonts"]["en"] = "assets"|/fonts/en|font file "assets" is a folder, not a file
font_file_text|config.json|d["fonts"]["en"] = "assets/config.json"|/fonts/en|font file "assets/config.json" is not a TrueType or OpenType font
font_file_empty|config.json|open(root + "/empty.ttf", "w").close(); d["fonts"]["en"] = "assets/empty.ttf"|/fonts/en|font file "assets/empty.ttf" is empty
font_file_cut|config.json|b = open(d["fonts"]["en"], "rb").read(); open(root + "/cut.ttf", "wb").write(b[:len(b) // 2]); d["fonts"]["en"] = "assets/cut.ttf"|/fonts/en|font file "assets/cut.ttf" is cut short
atlas_image_cut|graphics/cp437_20x20_sprites.png|b = open(path, "rb").read(); open(path, "wb").write(b[:len(b) // 2])|(whole file)|cannot be decoded as an image
atlas_cell_outside_image|graphics/cp437_20x20_sprites.json|d["frames"][65]["frame"]["y"] = 100000|/frames/65/frame|lies outside the
config_duplicate_seed|config.json|TEXT = open(path).read().replace('"seed": 1337,', '"seed": 1337,\n  "seed": 7,')|/seed|duplicate key "seed" on lines 3 and 4
number_too_large|raws/en/time.json|TEXT = open(path).read().replace('"tick_in_seconds": 0.5', '"tick_in_seconds": 1e999')|/tick_in_seconds|number 1e999 on line 2 is too large
number_too_large_in_list|raws/en/combat_attack_wounds_map.json|d["STRIKE_PUNCH_JAB"]["woundTypes"][0]["chance"] = "BIG"; TEXT = json.dumps(d, indent=1).replace('"BIG"', "-1e999")|/STRIKE_PUNCH_JAB/woundTypes/0/chance|number -1e999 on line
config_folder|config.json|FOLDER = True|(whole file)|is a folder, not a file
activity_hello|raws/en/activity.json|d = "hello"|(whole file)|expected an array, found string "hello"
items_garbage|raws/en/items.json|d = [1, "x", None, {"a": []}]|(whole file)|4 entries, but the game reads nothing from this file yet
day_in_ticks_zero|raws/en/time.json|d["day_in_ticks"] = 0|/day_in_ticks|0 is below 1
tick_zero|raws/en/time.json|d["tick_in_seconds"] = 0|/tick_in_seconds|more than 0 seconds
days_in_month_zero|raws/en/time.json|d["calendar"]["1"]["days_in_month"] = 0|/calendar/1/days_in_month|0 is below 1
screen_width_zero|config.json|d["render_data"]["screen"]["width"] = 0|/render_data/screen/width|0 is below 1
viewport_height_zero|config.json|d["render_data"]["game_world_viewport"]["height"] = 0|/render_data/game_world_viewport/height|0 is below 1
screen_width_huge|config.json|d["render_data"]["screen"]["width"] = 100000|/render_data/screen/width|100000 is above 8192
tile_glyph_euro|raws/en/environment.json|d[0]["char_cp437"] = "€"|/0/char_cp437|is not a character of the character map
tile_glyph_word|raws/en/environment.json|d[0]["char_cp437"] = "NO_SUCH_GLYPH"|/0/char_cp437|"NO_SUCH_GLYPH" is not a character of the character map
tile_glyph_other_cell|raws/en/environment.json|d[0]["sprite_number"] = 47|/0/sprite_number|atlas cell 47 is drawn, but char_cp437 "." is cell 46
ai_tick_zero|config.json|d["global_tick_settings"]["ai_tick_rate_seconds"] = 0|/global_tick_settings/ai_tick_rate_seconds|more than 0 seconds
tile_sprite_huge|raws/en/environment.json|d[0]["sprite_number"] = 99999999|/0/sprite_number|atlas cell 99999999 does not exist
animation_sprite_negative|graphics/animations.json|d["combatant_default"]["frames"][0]["sprite_number"] = -1|/combatant_default/frames/0/sprite_number|atlas cell -1 does not exist
tile_colour_unknown|raws/en/environment.json|d[0]["fg_color"] = "MAUVE"|/0/fg_color|colour "MAUVE" is not in the colour table
animation_colour_unknown|graphics/animations.json|d["combatant_dead"]["frames"][0]["fg_color"] = "ULTRAVIOLET"|/combatant_dead/frames/0/fg_color|is not in the colour table
colour_component_out_of_range|raws/en/colors.json|d[0]["r"] = "300"|/0/r|not a decimal number from 0 to 255
seed_negative|config.json|d["seed"] = -1|/seed|expected a non-negative integer
seed_text|config.json|d["seed"] = "x"|/seed|expected a non-negative integer
seed_past_32_bits|config.json|d["seed"] = 4294967296|/seed|does not fit 32 bits
floor_percent_zero|config.json|d["world_data"] = {"width": 80, "height": 60, "generator": "caves", "cave": {"floor_percent": 0}}|/world_data/cave/floor_percent|leaves no floor
floor_percent_hundred|config.json|d["world_data"] = {"width": 80, "height": 60, "generator": "caves", "cave": {"floor_percent": 100}}|/world_data/cave|fewer than the 3 creatures
min_cave_size_huge|config.json|d["world_data"] = {"width": 80, "height": 60, "generator": "caves", "cave": {"min_cave_size": 100000}}|/world_data/cave/min_cave_size|leaves no cave
world_too_large|config.json|d["world_data"] = {"width": 100000000, "height": 100000000}|/world_data|more than the
population_misspelt|config.json|d["populaton"] = {"fighters": 3}|/populaton|unknown key "populaton", did you mean population?
tile_key_misspelt|raws/en/environment.json|d[0]["impasable"] = True|/0/impasable|did you mean impassable?
no_fighter|config.json|d["population"] = {"fighters": 0}|/population/fighters|0 is below 1
syllables_empty|raws/en/name_gen.json|d["end_syllables_last"] = []|/end_syllables_last|empty list
animation_missing|graphics/animations.json|del d["combatant_dead"]|(whole file)|missing animation "combatant_dead"
frame_without_duration|graphics/animations.json|d["combatant_default"]["frames"][0]["duration_seconds"] = 0|/combatant_default/frames/0/duration_seconds|more than 0 seconds
time_unparsable|raws/en/time.json|TEXT = '{"tick_in_seconds": 0.5,\n "calendar": }'|(whole file)|unparsable JSON: parse error at line 2
name_gen_missing|raws/en/name_gen.json|DELETE = True|(whole file)|missing file
ROWS

# Every copy is built once, up front.
python3 - "$WORK" "$(dirname "$GAME_BIN")/graphics" <<'PY'
import json, os, shutil, sys
work, built = sys.argv[1], sys.argv[2]
for line in open(os.path.join(work, "rows.txt")):
    name, file, edit, _, _ = line.rstrip("\n").split("|")
    root = os.path.join(work, "rows", name, "assets")
    shutil.copytree(os.path.join(work, "assets"), root)
    path = os.path.join(root, file)
    if not os.path.exists(path) and os.path.exists(os.path.join(built, os.path.basename(file))):
        shutil.copy(os.path.join(built, os.path.basename(file)), path)
    document = json.load(open(path)) if file.endswith(".json") else None
    scope = {"d": document, "TEXT": None, "DELETE": False, "FOLDER": False, "root": root, "path": path}
    exec(edit, {"json": json}, scope)
    if scope["DELETE"] or scope["FOLDER"]:
        os.remove(path)
        if scope["FOLDER"]:
            os.mkdir(path)
    elif scope["TEXT"] is not None:
        open(path, "w").write(scope["TEXT"])
    elif document is not None:
        json.dump(scope["d"], open(path, "w"), indent=1)
PY

while IFS='|' read -r name file _ path fault; do
  dir="$WORK/rows/$name"
  status=0
  (cd "$dir" && exec "$GAME_BIN" >game.out 2>game.err) || status=$?
  [ "$status" -eq 1 ] || { cat "$dir/game.err" >&2; fail "$name: the game exited $status, not 1"; }
  grep -qF "assets/$file: $path: " "$dir/game.err" || { cat "$dir/game.err" >&2; fail "$name: stderr does not name assets/$file and $path"; }
  grep -F "assets/$file: $path: " "$dir/game.err" | grep -qF -- "$fault" || { cat "$dir/game.err" >&2; fail "$name: the line lacks: $fault"; }
  ! grep -aq "Initializing raylib" "$dir/game.out" || fail "$name: the game reached its window step"
  xdotool search --name "^Kelvaro$" >/dev/null 2>&1 && fail "$name: a Kelvaro window is open"

  status=0
  (cd "$dir" && exec "$CHECK_BIN" assets >check.out 2>check.err) || status=$?
  [ "$status" -eq 1 ] || fail "$name: kelvaro-check exited $status, not 1"
  # The memory available moves between the two runs.
  same() { sed -E 's/the [0-9]+ MiB of memory available/the N MiB of memory available/' "$@"; }
  diff <(grep '^assets/' "$dir/game.err" | same) <(same "$dir/check.out") >"$dir/diff" ||
    { cat "$dir/diff" >&2; fail "$name: kelvaro-check and the game disagree"; }
  echo "$name: refused"
done <"$WORK/rows.txt"
# Faults in three files at once: every one of them is listed, not only the first.
mkdir "$WORK/several"
cp -r "$WORK/assets" "$WORK/several/assets"
python3 - "$WORK/several/assets" <<'PY'
import json, sys
root = sys.argv[1] + "/"
def edit(file, change):
    d = json.load(open(root + file)); change(d); json.dump(d, open(root + file, "w"))
edit("config.json", lambda d: d.update(seed="x", populaton={"fighters": 3}))
edit("raws/en/time.json", lambda d: d.update(day_in_ticks=0))
edit("raws/en/combat_action_to_state_map.json", lambda d: d["STRIKE_KICK"].update(AAA_BOGUS={"chance": 0.1}))
PY
status=0
(cd "$WORK/several" && exec "$GAME_BIN" >game.out 2>game.err) || status=$?
[ "$status" -eq 1 ] || fail "several faults: the game exited $status, not 1"
for line in "assets/config.json: /populaton: " "assets/config.json: /seed: " "assets/raws/en/time.json: /day_in_ticks: " \
            "assets/raws/en/combat_action_to_state_map.json: /STRIKE_KICK/AAA_BOGUS: "; do
  grep -qF "$line" "$WORK/several/game.err" || { cat "$WORK/several/game.err" >&2; fail "several faults: no line $line"; }
done
echo "refused_starts: ok"
