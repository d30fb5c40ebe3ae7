#!/usr/bin/env bash
# A small tune as a user runs it: bad input (a --write-content folder already holding something
# among it) refused with status 2 before any fight; a tune
# that meets its target writes --set lines that give a run the very fights of the content it
# writes, which the checker passes, its answer read off a line fitted through paired fights, no
# fight run twice at one value; one worker, two workers, a tune killed and resumed and
# (when built with it) two MPI ranks print the same result and page byte for byte; a target out
# of reach is said with the bound that stops it.
# Usage: arena_tune.sh KELVARO_ARENA SOURCE_DIR
set -uo pipefail
arena=$(realpath "$1")
check=$(dirname "$arena")/kelvaro-check
source "$(dirname "$0")/arena_lib.sh"
cd "$scratch" || exit 1
cp -r "$2/assets" assets
wounds=raws/en/combat_attack_wounds_map.json
open="$wounds:/*/woundTypes/*[type=OPEN_WOUND_*]/chance"
small=(--world 30x32 --time-limit 150 --first-fights 10 --max-fights 2000 --seed 3 --quiet)
tune=(tune --scale "$open=0.5..2" --target 'duration=70±10%' "${small[@]}")

mkdir -p taken && touch taken/config.json
while IFS='|' read -r option expected; do
  # shellcheck disable=SC2086
  run 2 tune --scale "$open=0.5..2" --target 'duration=70±10%' "${small[@]}" $option
  grep -qF -- "$expected" err || fail "$option: expected \"$expected\""
done <<'CASES'
--target wounds-per-fight=3+-1|no measure "wounds-per-fight"
--target draws=1.5+-0.1|draws (share) is 0 to 1, so 1.5 cannot be reached
--target wounds=3+-0|the tolerance must be above 0
--param raws/en/combat_attack_wounds_map.json:/NOTHING/woundTypes/0/chance=0..1|the pattern picks nothing
--param raws/en/combat_attack_wounds_map.json:/STRIKE_KICK/woundTypes/0/chance=0.5..0.5|is empty
--param raws/en/combat_attack_wounds_map.json:/STRIKE_KICK/woundTypes/0/chance=0.5..0.1|is inverted
--fights 10|tune takes no --fights
--write-content taken|--write-content taken: there is something there already
CASES

run 0 "${tune[@]}" --workers 1 --report page.html --write-content tuned
cp out one.txt
cp page.html one.html
grep -q "^  fight duration (s): .*, met (target 70.00 ± 7.00)" one.txt || fail "the search did not meet its target"
grep -q "^Result after .*, fitted through [0-9]* fights of the values tried last:" one.txt || fail "no paired answer"
grep -qE "^  fight duration \(s\)  70.00 ± 7.00 .* met$" one.txt || fail "no validation row"
grep -q "the range is clipped at" one.txt || fail "the clipped range is not said"
grep -q "^The tuned content against the starting content" one.txt || fail "no comparison"
"$check" tuned >/dev/null 2>&1 || fail "kelvaro-check refuses the tuned content"

# The --set lines as printed give a run the fights of the written content.
mapfile -t sets < <(sed -n "s/^  --set '\(.*\)'$/\1/p" one.txt)
[ "${#sets[@]}" -gt 10 ] || fail "no --set lines"
settings=()
for s in "${sets[@]}"; do settings+=(--set "$s"); done
run 0 --fights 6 --world 30x32 --time-limit 150 --quiet "${settings[@]}"
grep -A1 "^Fight duration" out >set.txt
run 0 --fights 6 --world 30x32 --time-limit 150 --quiet --assets tuned
grep -A1 "^Fight duration" out >dir.txt
same set.txt dir.txt

run 0 "${tune[@]}" --workers 2 --report page.html
same out one.txt
same page.html one.html

# Killed once its fourth value's fights are being written, then resumed with the same command.
# A fast build may finish before the kill lands: a fresh tune is killed again, a few times at most.
for attempt in 1 2 3 4 5; do
  rm -f kept kept.*
  "$arena" "${tune[@]}" --workers 1 --report page.html --records kept >out 2>err &
  tuning=$!
  wait_for_lines kept.point-4 3
  kill -9 "$tuning"
  wait "$tuning" 2>/dev/null
  [ -f kept.validation ] || break
done
[ ! -f kept.validation ] || fail "the tune finished before it was killed, $attempt times"
run 0 "${tune[@]}" --workers 1 --report page.html --resume kept
same out one.txt
same page.html one.html
for kept in kept.point-*; do
  [ -z "$(grep -o '"index":[0-9]*' "$kept" | sort | uniq -d)" ] || fail "$kept holds a fight twice"
done

run 3 tune --scale "$open=0.5..2" --target 'duration=140±1%' "${small[@]}"
grep -qE "^  fight duration \(s\): .* not reachable: the closest value the ranges reach, with x1 at its lower bound 0.5" out ||
  fail "the unreachable target is not said with its bound"

if "$arena" --help | grep -q "MPI is not built"; then
  echo "tune under MPI skipped: kelvaro-arena was built without MPI"
  exit 0
fi
export OMPI_ALLOW_RUN_AS_ROOT=1 OMPI_ALLOW_RUN_AS_ROOT_CONFIRM=1
[ -n "${ASAN_OPTIONS:-}" ] && export ASAN_OPTIONS="$ASAN_OPTIONS:detect_leaks=0"
mpirun --oversubscribe -np 2 "$arena" "${tune[@]}" --report page.html >out 2>err || fail "mpirun -np 2 tune failed"
same out one.txt
same page.html one.html
echo "arena_tune: ok"
