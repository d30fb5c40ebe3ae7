#!/usr/bin/env bash
# Sensitivity as a user runs it: bad input refused with status 2 naming the option, before any
# fight; on a copy of the content with a planted truth (counters at 0.6, which lengthen fights by
# seconds per +10%, and no penetrating wound left, so the inner-injury chances of one are inert)
# the planted value ranks first and the inert ones show no effect, and over ranges it makes most of
# the variance and an inert one none; one worker, two workers, a run killed and resumed and (when
# built with it) two MPI ranks print the same ranking, CSV and page byte for byte.
# Usage: arena_sensitivity.sh KELVARO_ARENA SOURCE_DIR
set -uo pipefail
arena=$(realpath "$1")
source "$(dirname "$0")/arena_lib.sh"
cd "$scratch" || exit 1
cp -r "$2/assets" assets
rules=raws/en/combat_rules.json
wounds=assets/raws/en/combat_attack_wounds_map.json
small=(--world 30x32 --time-limit 150 --first-fights 20 --max-fights 40000 --seed 3 --quiet)

while IFS='|' read -r option expected; do
  # shellcheck disable=SC2086
  run 2 sensitivity "${small[@]}" $option
  grep -qF -- "$expected" err || fail "$option: expected \"$expected\""
done <<CASES
--measure wounds-per-fight|--measure wounds-per-fight: no measure "wounds-per-fight"
--step 0%|--step 0%: a step is above 0
--precision duration=0|the precision must be above 0
--scope $rules:/nothing*|the pattern picks nothing
--scope raws/en/combat_attack_wounds_map.json:/STRIKE_KICK/woundTypes/0/type|not a number
--fights 10|sensitivity takes no --fights
--histogram h.png|sensitivity takes no --histogram
--global $rules:/baseCounterChance=0.3..0.7 --csv g.csv|--global prints the indices of its own values: no --csv
--global $rules:/innerInjuryChance/*/OPEN_WOUND_CUT/*=0..1|values; a group moves by one factor
CASES

# The planted truth.
echo '{"baseCounterChance": 0.6}' >"assets/$rules"
jq '(.. | objects | select(.type? == "OPEN_WOUND_PENETRATION") | .type) = "OPEN_WOUND_PUNCTURE"' "$wounds" >w.json &&
  mv w.json "$wounds"
scope=(--scope "$rules:/baseCounterChance" --scope "$rules:/slipOnBloodChance" --scope "$rules:/chanceToRecover*"
  --scope "$rules:/innerInjuryChance/HEAD/OPEN_WOUND_PENETRATION/*")
# A coarse precision keeps each ranking to a few thousand fights, enough for what is checked.
sens=(sensitivity "${small[@]}" "${scope[@]}" --measure duration --measure counters --precision duration=2
  --precision counters=2)

run 0 "${sens[@]}" --workers 1 --csv one.csv --report one.html
cp out one.txt
grep -qE "^     1 $rules:/baseCounterChance  moves the duration by \+[0-9.]+ s per \+10%" one.txt ||
  fail "the planted counter chance is not ranked first"
[ "$(grep -c "OPEN_WOUND_PENETRATION/[A-Z_]*  no effect found: at most ±" one.txt)" -eq 8 ] ||
  fail "the inert inner-injury chances are not each found without effect on both measures"
grep -qF -- "--param '$rules:/baseCounterChance=0.3..0.9'" one.txt || fail "no line for tune"
grep -q "^  stage 0: " one.txt || fail "no stage said"
grep -q "^kelvaro-arena: stage" err && fail "--quiet says its stages"
[ "$(head -1 one.csv)" = "measure,rank,value,content_value,step_down,step_up,verdict,effect,low,high,bound,elasticity_percent,elasticity_low,elasticity_high,fights_a_point,stage" ] ||
  fail "the CSV's header"
grep -q 'data-charts="pending"' one.html || fail "no page"

run 0 "${sens[@]}" --workers 2 --csv two.csv --report two.html
same out one.txt
same two.csv one.csv
same two.html one.html

# Over ranges: the planted counter chance makes most of the variance, the inert one none.
global=(sensitivity --world 30x32 --time-limit 150 --seed 3 --quiet --measure duration --global-rows 32
  --global "$rules:/baseCounterChance=0.3..0.7" --global "$rules:/innerInjuryChance/HEAD/OPEN_WOUND_PENETRATION/EYES=0.1..0.5")
run 0 "${global[@]}" --workers 1
cp out global.txt
grep -qE "^  $rules:/baseCounterChance  first-order (0\.[5-9]|1\.)" global.txt || fail "the planted chance's share is small"
grep -qF "EYES  first-order 0 [0, 0], total 0 [0, 0]" global.txt || fail "the inert chance has a share"
run 0 "${global[@]}" --workers 2
same out global.txt

# Killed once its fourth point's fights are being written, then resumed with the same command.
"$arena" "${sens[@]}" --workers 1 --records kept >out 2>err &
ranking=$!
wait_for_lines kept.point-4 3
kill -9 "$ranking"
wait "$ranking" 2>/dev/null
run 0 "${sens[@]}" --workers 1 --resume kept
same out one.txt

if "$arena" --help | grep -q "MPI is not built"; then
  echo "sensitivity under MPI skipped: kelvaro-arena was built without MPI"
  exit 0
fi
export OMPI_ALLOW_RUN_AS_ROOT=1 OMPI_ALLOW_RUN_AS_ROOT_CONFIRM=1
[ -n "${ASAN_OPTIONS:-}" ] && export ASAN_OPTIONS="$ASAN_OPTIONS:detect_leaks=0"
mpirun --oversubscribe -np 2 "$arena" "${sens[@]}" --csv mpi.csv >out 2>err || fail "mpirun -np 2 sensitivity failed"
same out one.txt
same mpi.csv one.csv
echo "arena_sensitivity: ok"
