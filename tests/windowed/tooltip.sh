#!/usr/bin/env bash
# With the tooltip in words ("gui": {"tooltip": "words"}), hovering the tile where the fight was
# after a fighter has died: the tooltip says in words who lies there and whose blood it is, the
# many splatters of one creature counted on one line ("blood of Ana Holt (21)"), without the
# listing's animation names.
source "$(dirname "$0")/lib.sh"
start_display
prepare_assets
short_fights
edit_config 'cfg["gui"] = {"tooltip": "words"}'
start_game
unpause_loaded_game
press_until_logged 4 "Simulation speed is now 8x"
wait_for_log "has lost too much blood. Setting to dead." 300
press_until_logged space "game::isPaused is now true"

# The tile with the most blood; the camera centres fighter one's starting tile (22, 21) on the
# screen at zoom 1.5, 30 pixels a tile.
read -r x y < <(grep -aoE "making blood splatter at [0-9]+, [0-9]+" "$WORK/game.log" | sort | uniq -c | sort -rn |
  head -1 | awk '{gsub(",", "", $6); print $6, $7}')
[ -n "$x" ] || fail "no blood was spilt"
sx=$((640 + (x - 22) * 30))
sy=$((360 + (y - 21) * 30))
hover() { move_mouse "$sx" "$sy"; move_mouse $((sx + 2)) $((sy + 1)); }
shot=$(act_until_screen_text tooltip 470x200+$sx+$sy "blood of" hover) || fail "no tooltip over the blood at tile $x, $y"
text=$(ocr_text "$shot" 470x200+$sx+$sy)
show_screenshot "$shot" blood
grep -qE "blood of .+\([0-9]+\)" <<<"$text" || fail "the splatters are not counted on one line: $text"
[ "$(grep -c "blood of" <<<"$text")" -le 2 ] || fail "a line for each splatter: $text"
grep -q "DefAnim" <<<"$text" && fail "the listing's animation names in the tooltip in words: $text"
echo "tooltip: ok"
