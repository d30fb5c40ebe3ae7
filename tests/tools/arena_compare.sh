#!/usr/bin/env bash
# Comparisons spread out as a plain run is: shards of a comparison and of a sweep merged give
# the one-process comparison byte for byte; a side's records cut part-way are resumed to the
# same comparison; a missing shard is named; a sequential comparison's first line, table, page
# and exit status agree; under Open MPI (when built with it) two ranks print the same
# comparison, the sequential one included.
# Usage: arena_compare.sh KELVARO_ARENA SOURCE_DIR
set -uo pipefail
arena=$(realpath "$1")
source "$(dirname "$0")/arena_lib.sh"
cd "$scratch" || exit 1
cp -r "$2/assets" assets
chance=raws/en/combat_action_to_state_map.json:/THRUST_INFICT_DAMAGE/BLEEDING/chance
common=(compare --fights 9 --seed 4 --world 30x32 --time-limit 60 --quiet --set "$chance=0.9")

run 0 "${common[@]}"
cp out one.txt
grep -q "^Kelvaro arena comparison: 9 fights a side, paired by seed" one.txt || fail "no comparison heading"
for k in 1 2 3; do run 0 "${common[@]}" --shard $k/3 --records s$k; done
grep -q "^Kelvaro arena comparison: 3 fights a side (shard 3/3 of 9: fights 6-8)" out || fail "no shard heading"
run 0 merge s3.candidate s1.baseline s2.baseline s3.baseline s1.candidate s2.candidate
same out one.txt
run 1 merge s1.baseline s3.baseline s1.candidate s2.candidate s3.candidate
grep -qF "the baseline's records lack fights 3-5 (shard 2/3)" err || fail "the missing shard is not named"
# The command merge prints runs the missing shard again, into the shard's own files.
rm s2.baseline
command=$(grep -E "^ +kelvaro-arena compare " err | sed -e 's/^ *kelvaro-arena //')
# shellcheck disable=SC2086
eval "run 0 $command --quiet"
run 0 merge s3.candidate s1.baseline s2.baseline s3.baseline s1.candidate s2.candidate
same out one.txt

# A side's file cut in the middle of a line, as by a killed process, then resumed.
run 0 "${common[@]}" --records cut
{ head -n 4 cut.candidate; sed -n 5p cut.candidate | head -c 100; } >cut.part && mv cut.part cut.candidate
run 0 "${common[@]}" --resume cut
same out one.txt
grep -qF "cut.candidate: the last line was cut off" err || fail "the cut line is not said"

sweep=(compare --fights 6 --seed 4 --world 30x32 --time-limit 60 --quiet --sweep "$chance=0.1,0.9")
run 0 "${sweep[@]}"
cp out sweep.txt
for k in 1 2; do run 0 "${sweep[@]}" --shard $k/2 --records w$k; done
run 0 merge w1.baseline w1.candidate-1 w1.candidate-2 w2.baseline w2.candidate-1 w2.candidate-2
same out sweep.txt
run 1 merge s1.baseline s2.baseline s3.baseline w1.candidate-1
grep -qF 'w1.candidate-1: records of another comparison than s1.baseline: "comparison"' err \
  || fail "sides of two comparisons were merged"
# A header whose primary measure no one has is refused, naming the file (the file forged as one
# written before lines carried checksums, which a forged line would fail).
for f in s1.baseline s1.candidate; do
  sed -e 's/,"checksum":"[0-9a-f]\{8\}"}$/}/' -e '1s/"primary":""/"primary":"bleeding"/' $f >forged.${f#s1.}
done
grep -q '"primary":"bleeding"' forged.baseline || fail "the header was not forged"
run 1 merge forged.baseline forged.candidate
grep -qF "forged.candidate: the comparison's primary measure \"bleeding\" is no measure's short name" err \
  || fail "a primary measure no one has was merged"

# One answer: a master fighter as the candidate, decided on side A's wins through the real binary.
# The first line, the table's primary row, the page's and the exit status of --fail-on-change
# all say "changed"; a change that alters no distribution (two wound types of equal chance
# swapped) is "unchanged within" the effect in all four, and the gate passes.
agree=(compare --seed 5 --world 30x32 --time-limit 150 --quiet --until-decided --max-fights 200 --batch 20
  --fail-on-change --report page.html)
run 3 "${agree[@]}" --candidate-skill-a 1000 --primary wins-a --effect 0.2
head -n 1 out | grep -q ": changed after [0-9]* fights a side" || fail "the first line is not \"changed\""
grep -A1 "^Changed (" out | tail -n 1 | grep -q "^  measure" || fail "no table of changed measures"
grep -q "^  side A wins (share) .* primary (sequential test) .* sequential$" out || fail "the primary row is not changed"
grep -q '<tr class="changed"><td>side A wins (share)</td><td>primary (sequential test)</td>.*sequential: changed</td>' \
  page.html || fail "the page's primary row is not changed"
wounds=raws/en/combat_attack_wounds_map.json:/NORMAL_STRIKE_RICHOCHET/woundTypes
run 0 "${agree[@]}" --primary duration --effect 20s --set "$wounds/1/type=\"OPEN_WOUND_GRAZE\"" \
  --set "$wounds/2/type=\"CLOSED_WOUND_BRUISE_FAT\""
head -n 1 out | grep -q ": unchanged within ±20.00 after [0-9]* fights a side" || fail "the first line is not \"unchanged\""
grep -q "^Changed (" out && fail "a measure changed"
grep -q "^    fight duration (s) .* sequential .* unchanged within ±20.00$" out || fail "the primary row is not unchanged"
grep -q '<tr><td>fight duration (s)</td><td>primary (sequential test)</td>.*sequential: unchanged within ±20.00</td>' \
  page.html || fail "the page's primary row is not unchanged"
# The gate of a sequential run follows its verdict: a BLEEDING chance raised changes the states
# entered but not one fight's duration, so the duration stays undecided and the gate passes,
# while the table shows the other family's change.
run 0 "${agree[@]}" --primary duration --effect 20s \
  --set 'raws/en/combat_action_to_state_map.json:/THRUST_INFICT_DAMAGE/BLEEDING/chance=0.9'
head -n 1 out | grep -q ": undecided after 200 fights a side" || fail "the duration is not undecided"
grep -A2 "^Changed (" out | grep -q "^  states entered per fight: BLEEDING " || fail "BLEEDING is not shown changed"
grep -q "answer (what --fail-on-change acts on)" out || fail "the output does not say what the gate follows"

if "$arena" --help | grep -q "MPI is not built"; then
  echo "compare under MPI skipped: kelvaro-arena was built without MPI"
  exit 0
fi
export OMPI_ALLOW_RUN_AS_ROOT=1 OMPI_ALLOW_RUN_AS_ROOT_CONFIRM=1
[ -n "${ASAN_OPTIONS:-}" ] && export ASAN_OPTIONS="$ASAN_OPTIONS:detect_leaks=0"
mpirun --oversubscribe -np 2 "$arena" "${common[@]}" >out 2>err || fail "mpirun -np 2 compare failed"
same out one.txt
decided=(compare --seed 4 --world 30x32 --time-limit 60 --quiet --set "$chance=0.9" --until-decided --max-fights 24
  --batch 8 --primary wounds --effect 3/fight)
run 0 "${decided[@]}"
cp out decided.txt
mpirun --oversubscribe -np 2 "$arena" "${decided[@]}" >out 2>err || fail "mpirun -np 2 compare --until-decided failed"
same out decided.txt
echo "arena_compare: ok"
