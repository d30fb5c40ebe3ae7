#!/usr/bin/env bash
# explain and compare --top on the real binary: the GLANCING_BLOW graze chance raised at seed 17
# is named as the parting value of every fight a wound roll parted, its numbers as the content
# holds them; --save writes both replay files with where they parted; merge of a comparison's
# records names the fights moved most as compare does, and only on the content they ran on; two
# MPI ranks explain as one process does.
# Usage: arena_explain.sh KELVARO_ARENA SOURCE_DIR
set -uo pipefail
arena=$(realpath "$1")
source "$(dirname "$0")/arena_lib.sh"
cd "$scratch" || exit 1
cp -r "$2/assets" assets
graze=raws/en/combat_attack_wounds_map.json:/NORMAL_STRIKE_GLANCING_BLOW/woundTypes/2/chance

run 0 explain --set "$graze=0.4" --seed 17 --top 5 --quiet
[ "$(grep -c '^Fight [0-9]* (its seed' out)" = 5 ] || fail "not 5 fights explained"
wound=$(grep -c "^  Parted at .* wound roll: " out)
named=$(grep -A1 "^  Parted at .* wound roll: " out | grep -cxF "  The value that parted them: $graze 0.25 → 0.4")
[ "$wound" -gt 0 ] && [ "$wound" = "$named" ] || fail "$named of $wound fights parted by a wound roll name $graze"
grep -E "[0-9]\.[0-9]*0000[0-9]|[0-9]\.[0-9]*9999[0-9]" out | grep -v "^    kelvaro" && fail "a number past a float's digits"
grep -q "^    kelvaro --replay fight-[0-9]*-baseline.json --beside fight-[0-9]*-candidate.json$" out ||
  fail "no command that watches both"

# The commands explain prints save the very fights it explained.
fight=$(grep -m1 -o '^Fight [0-9]*' out | cut -d' ' -f2)
grep -A3 "^  Save and watch both" out | grep "^    kelvaro-arena " | head -2 | sed -e 's/^ *kelvaro-arena //' >saves
while read -r line; do
  # shellcheck disable=SC2086
  eval "run 0 $line --quiet"
done <saves
run 0 explain --set "$graze=0.4" --seed 17 --fight "$fight" --save saved --quiet
for side in baseline candidate; do
  python3 - "saved/fight-$fight-$side.json" "fight-$fight-$side.json" <<'PY' || fail "saved/fight-$fight-$side.json"
import json, sys
saved, plain = (json.load(open(p)) for p in sys.argv[1:])
parting = saved.pop("parting")
assert parting["value"].endswith("/woundTypes/2/chance 0.25 → 0.4"), parting
assert saved == plain, "the saved fight is not the plain run's"
PY
done

# merge names the fights moved most as compare does, on the content they ran on only.
common=(--fights 6 --seed 4 --world 30x32 --time-limit 60 --quiet --set raws/en/combat_rules.json:/baseCounterChance=0.3)
run 0 compare "${common[@]}" --top 2 --records r
cp out compare.txt
grep -q "^Of fights 0-5, the .* the change moved most on fight duration (s)" compare.txt || fail "compare names no fights"
run 0 merge r.baseline r.candidate --top 2
same out compare.txt
run 0 compare "${common[@]}" --top 0
cp out plain.txt
cmp -s plain.txt <(sed -n '/^Of fights 0-5, the /q;p' compare.txt | sed '$d') || fail "--top 0 is not the report without its end"
python3 - assets/raws/en/combat_action_to_state_map.json <<'PY'
import json, sys
states = json.load(open(sys.argv[1]))
states["THRUST_INFICT_DAMAGE"]["BLEEDING"]["chance"] /= 2
json.dump(states, open(sys.argv[1], "w"))
PY
run 1 merge r.baseline r.candidate --top 2
grep -qF "which is not the content they ran on" err || fail "merge ran the fights again on other content"
run 0 merge r.baseline r.candidate --top 0
same out plain.txt

# Under MPI the ranks run both sides' fights and rank 0 explains them, as one process does.
if "$arena" --help | grep -q "MPI is not built"; then
  echo "explain under MPI skipped: kelvaro-arena was built without MPI"
  exit 0
fi
export OMPI_ALLOW_RUN_AS_ROOT=1 OMPI_ALLOW_RUN_AS_ROOT_CONFIRM=1
[ -n "${ASAN_OPTIONS:-}" ] && export ASAN_OPTIONS="$ASAN_OPTIONS:detect_leaks=0"
run 0 explain "${common[@]}" --top 2
cp out explained.txt
mpirun --oversubscribe -np 2 "$arena" explain "${common[@]}" --top 2 >out 2>err || fail "mpirun -np 2 explain failed"
same out explained.txt
echo "arena_explain: ok"
