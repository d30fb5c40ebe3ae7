#!/usr/bin/env bash
# Driven like a player: the pause screen shows at start and goes with Space; hovering
# fighter one shows its tooltip (the listing: name, idle animation, "--buckler"); right-click on its tile, Inspect, its name: a window
# titled with its name opens at (100, 100) with the vitals on top and lists the head down to the right leg.
# Fighter two's window then opens beside it, not behind it. Fought to a death, the dead one's
# window says it feels no pain and bleeds no more. Each step waits for the screen to show what it
# looks for, so a busy machine only makes it slower.
source "$(dirname "$0")/lib.sh"
start_display
prepare_assets
short_fights
start_game
wait_for_log "Loading + worldgen finished." 60
move_mouse 1200 40
wait_for_log "Camera glide finished" 60  # fighter one now sits at the screen centre
wait_for_screen_text paused 400x30+0+0 "Game Paused" 30 >/dev/null || fail "no pause screen at start"
wait_for_screen_text paused_keys 420x30+0+20 "N starts\|next fight\|fight once" 10 >/dev/null || fail "the pause screen does not name the N key"

# The tooltip's listing, as the game shows it by default: the name, the idle animation, the buckler.
hover_fighter_one() { move_mouse 640 360; move_mouse 642 361; }
tip=$(act_until_screen_text hover 420x40+660+362 "DefAnim" hover_fighter_one) || fail "no tooltip when hovering fighter one"
grep -qi "buckler" <<<"$(screen_text "$tip" 420x40+660+362)" || fail "the tooltip does not list the buckler"
show_screenshot "$tip" tooltip_listing

# The popup opens at the mouse: "Inspect" is its first row, its submenu opens to the right.
open_inspect() { click 642 361 3; move_mouse 690 373; move_mouse 692 373; }
act_until_screen_text menu 200x30+640+360 "nspect" open_inspect >/dev/null || fail "no Inspect menu after a right-click"
pick_name() { click 800 374 1; move_mouse 1200 40; }
stats=$(act_until_screen_text stats 300x60+95+95 "alive" pick_name) ||
  fail "no body-status window with vitals at (100, 100)"
grep -q "head" <<<"$(ocr_text "$stats" 330x140+95+95)" || fail "the body-status window does not start its list at the head"
# Scroll the window down to its last body part.
scroll_down() { move_mouse 300 300; for _ in 1 2 3 4 5 6; do xdotool click 5; sleep 0.1; done; }
act_until_screen_text stats_scrolled 430x340+95+95 "right leg" scroll_down >/dev/null ||
  fail "the body-status window does not list the legs"

# Fighter two stands four tiles below fighter one: 4 x 20 px x zoom 1.5 below the centre.
open_inspect_two() { click 642 481 3; move_mouse 690 493; move_mouse 692 493; }
act_until_screen_text menu_two 200x30+640+480 "nspect" open_inspect_two >/dev/null ||
  fail "no Inspect menu on fighter two's tile"
pick_name_two() { click 800 494 1; move_mouse 1200 40; }
both=$(act_until_screen_text two_windows 430x60+535+95 "alive" pick_name_two) ||
  fail "fighter two's body-status window is not beside the first, at (540, 100)"
grep -qE "alive|unarmed" <<<"$(ocr_text "$both" 300x40+100+125)" || fail "the first window is no longer in sight"

press_until_logged space "game::isPaused is now false"
wait_for_screen_text_gone unpaused 400x30+0+0 "Game Paused" 10 >/dev/null || fail "the pause screen stayed after Space"

# Fought to a death, the dead one's window says so, and that the dead feel no pain and bleed no
# more: no part in pain, no wound "bleeding".
press_until_logged 4 "Simulation speed is now 8x"
wait_for_log "has lost too much blood. Setting to dead." 200
press_until_logged space "game::isPaused is now true"
dead=""
for left in 100 540; do
  shot=$(screenshot "dead_$left")
  text=$(ocr_text "$shot" 430x340+$left+100)
  if grep -q "DEAD" <<<"$text"; then dead=$left; break; fi
done
[ -n "$dead" ] || fail "neither body-status window says DEAD"
show_screenshot "$shot" dead_body
grep -q "feels no pain" <<<"$text" || fail "the dead one's window does not say it feels no pain: $text"
grep -qi "bleeding" <<<"$text" && fail "a wound of the dead is still bleeding: $text"
grep -qiE "\b(faint|dull|moderate|acute|extreme|excruciating)\b" <<<"$text" && fail "the dead feel pain: $text"
echo "gui: ok"
