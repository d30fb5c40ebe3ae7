#!/usr/bin/env bash
# The arena's edges, each a row run on the real binary: what it cannot run or write is
# refused before the first fight, with status 1 or 2, the option named on stderr and no
# output file left behind; a file that fails at the end leaves no report; a huge run keeps its
# memory flat.
# Usage: arena_edges.sh KELVARO_ARENA SOURCE_DIR
set -uo pipefail
arena=$(realpath "$1")
assets="$2/assets"
source "$(dirname "$0")/arena_lib.sh"
out="$scratch/files"
mkdir "$out"
gone="$scratch/no-such-dir"

# status | stderr must hold | arguments (a run of 100000 fights would not end in the test's time)
rows=(
  "2|--world must be at most 4096 tiles a side and 1000000 tiles in all, got 5000x30|--world 5000x30"
  "2|--world must be at most 4096 tiles a side|--world 100000x100000"
  "2|--time-limit must be one step (1/60 s) to 86400 seconds, got 100000|--time-limit 100000"
  "2|--skill-a must be 0 to 1000, got 5000|--skill-a 5000"
  "2|--skill-b must be 0 to 1000|--skill-b 1001"
  "1|--csv $gone/x.csv: cannot be written: No such file or directory|--fights 100000 --csv $gone/x.csv"
  "1|--histogram $gone/h.png: cannot be written|--fights 100000 --histogram $gone/h.png"
  "1|--records $gone/r.records: cannot be written|--fights 100000 --records $gone/r.records"
  "1|--resume $gone/r.records: cannot be written|--fights 100000 --resume $gone/r.records"
  "1|--save-fight $gone/f.json: cannot be written|--fights 100000 --save-fight 3 $gone/f.json"
  "1|--save-fights /proc/kelvaro-arena: cannot be written|--fights 100000 --save-fights /proc/kelvaro-arena"
  "1|--histogram $gone/h.png: cannot be written|--fights 100000 --csv $out/ok.csv --histogram $gone/h.png"
  "1|--shard 1/3: a run of 2 fights has no fights for it|--fights 2 --shard 1/3"
  "1|$gone/a.records: cannot be read|merge $gone/a.records"
  "2|--set config.json:/seed=5: the arena does not read config.json /seed: the arena's seed is --seed|--set config.json:/seed=5"
  "2|--set config.json:/fonts/default_size=20: the arena does not read config.json /fonts: the arena opens no window|--set config.json:/fonts/default_size=20"
  "2|--set config.json:/world_data/width=40: the arena does not read config.json /world_data/width: --world gives|--world 30x32 --set config.json:/world_data/width=40"
  "2|--set config.json:/world_data/width=100000: |--set config.json:/world_data/width=100000"
  "2|--sweep raws/en/combat_action_to_state_map.json:/STRIKE_KICK/STUNNED/chance=2: |compare --sweep raws/en/combat_action_to_state_map.json:/STRIKE_KICK/STUNNED/chance=0.5,2"
)
for row in "${rows[@]}"; do
  IFS='|' read -r status message arguments <<<"$row"
  content=(--assets "$assets")
  [[ $arguments == merge* ]] && content=()
  [[ $arguments == compare* ]] && content=(--baseline "$assets")
  # shellcheck disable=SC2086
  run "$status" $arguments "${content[@]}" --quiet
  grep -qF -- "$message" "$scratch/err" || fail "kelvaro-arena $arguments: no \"$message\" on stderr"
  [ ! -s "$scratch/out" ] || fail "kelvaro-arena $arguments printed a report"
  [ -z "$(ls -A "$out")" ] || fail "kelvaro-arena $arguments left $(ls "$out") behind"
  [ ! -e "$gone" ] || fail "kelvaro-arena $arguments made $gone"
done

# A CSV on a full disk fails the run at its end: no report, and no CSV left (the link to the
# full device stands for the file; the device itself is never removed).
ln -s /dev/full "$out/full.csv"
run 1 --assets "$assets" --fights 2 --world 30x32 --time-limit 5 --csv "$out/full.csv" --quiet
grep -qF -- "--csv $out/full.csv: cannot be written: the writing failed" "$scratch/err" \
  || fail "the full disk is not said"
[ ! -s "$scratch/out" ] || fail "a run whose CSV failed printed a report"
[ ! -e "$out/full.csv" ] && [ ! -L "$out/full.csv" ] || fail "the failed CSV was left behind"
[ -c /dev/full ] || fail "/dev/full is gone"

# One of several tasks of a Slurm job step that started no MPI world would run every fight
# beside the others: refused, saying how to start the step.
SLURM_STEP_NUM_TASKS=2 SLURM_PROCID=1 "$arena" --assets "$assets" --fights 1 --quiet >"$scratch/out" 2>"$scratch/err"
[ $? -eq 1 ] || fail "a task of a two-task step without MPI ran"
grep -qF "started as task 1 of 2 of a Slurm job step with no MPI world around it" "$scratch/err" \
  && grep -qF "srun --mpi=pmix" "$scratch/err" || fail "the step without an MPI world is not explained: $(cat "$scratch/err")"

# A hundred million fights: the bookkeeping of a shard of them, and the start of the whole
# run, in a small address space (not under AddressSanitizer, whose shadow memory needs more).
limit=()
[ -z "${ASAN_OPTIONS:-}" ] && limit=(prlimit --as=2000000000)
"${limit[@]}" "$arena" --assets "$assets" --quiet --world 30x32 --time-limit 5 --fights 100000000 \
  --shard 1/1000000 >"$scratch/out" 2>"$scratch/err" || fail "a shard of 100000000 fights failed"
grep -q "^Kelvaro arena: 100 fights (shard 1/1000000 of 100000000: fights 0-99)" "$scratch/out" \
  || fail "no report of the shard's 100 fights"
"${limit[@]}" "$arena" --assets "$assets" --quiet --world 30x32 --time-limit 5 --fights 100000000 \
  --records "$out/huge.records" >"$scratch/out" 2>"$scratch/err" &
pid=$!
wait_for_lines "$out/huge.records" 50
kill -0 "$pid" 2>/dev/null || fail "the run of 100000000 fights stopped: $(cat "$scratch/err")"
kill "$pid"
wait "$pid" 2>/dev/null
echo "arena edges: ok"
