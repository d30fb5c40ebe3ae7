#!/usr/bin/env bash
# docs/cluster.md on a real Slurm: a one-node cluster on localhost (munged, slurmctld, slurmd,
# tests/tools/slurm/slurm.conf) runs the page's own Slurm scripts, taken from the page and
# shrunk to a few fights, and each gives the report of one process byte for byte: the MPI job
# under srun, the array of shards with its merge, the compare array with its merge, the tune
# with its page and content. Then a
# shard lost part-way is recovered as the page says: its merge left pending for good is
# cancelled, the shard run again and merged. Skipped (77) where the cluster cannot run.
# Usage: arena_slurm.sh KELVARO_ARENA SOURCE_DIR
set -uo pipefail
arena=$(realpath "$1")
source_dir=$(realpath "$2")
source "$(dirname "$0")/arena_lib.sh"
# The jobs run late in the test, the runs of one process early: both start the build the test
# began with, though it be rebuilt meanwhile (a link keeps the file; the glyph atlas lies beside it).
mkdir -p "$scratch/build"
ln "$arena" "$scratch/build/kelvaro-arena" 2>/dev/null || cp "$arena" "$scratch/build/kelvaro-arena"
[ -d "$(dirname "$arena")/graphics" ] && cp -r "$(dirname "$arena")/graphics" "$scratch/build/graphics"
arena=$scratch/build/kelvaro-arena

skip() {
  echo "SKIP: $*"
  exit 77
}
for tool in munged mungekey slurmctld slurmd sbatch squeue scontrol scancel srun sinfo; do
  command -v "$tool" >/dev/null || skip "$tool is missing (scripts/setup --tests installs Slurm and munge)"
done
[ "$(id -u)" -eq 0 ] || skip "slurmd runs jobs as their users, so the test cluster needs root"
"$arena" --help | grep -q "MPI is not built" && skip "kelvaro-arena was built without MPI"

cluster=$scratch/cluster
export SLURM_CONF=$cluster/slurm.conf
# Open MPI names a step's shared memory after its job id, and every test cluster numbers its jobs
# from 1: two clusters at once (another build's tests) would share the files and crash each
# other's ranks, so each cluster keeps them in its own folder (sbatch passes the variable on).
export OMPI_MCA_btl_vader_backing_directory=$cluster/shm
# Jobs first (a job outlives a killed slurmd), then the daemons, each by its own pid file.
stop_cluster() {
  local deadline=$((SECONDS + 30)) daemon pid
  [ -n "${reaper:-}" ] && kill "$reaper" 2>/dev/null
  if [ -f "$cluster/slurmctld.pid" ]; then
    scancel --me >/dev/null 2>&1
    while [ -n "$(squeue -h 2>/dev/null)" ] && [ $SECONDS -lt $deadline ]; do sleep 0.2; done
  fi
  for daemon in slurmd slurmctld munged; do
    [ -f "$cluster/$daemon.pid" ] || continue
    pid=$(cat "$cluster/$daemon.pid")
    kill "$pid" 2>/dev/null
    while kill -0 "$pid" 2>/dev/null && [ $SECONDS -lt $((deadline + 10)) ]; do sleep 0.1; done
  done
}
trap 'stop_cluster; rm -rf "$scratch"' EXIT

# Every failure's context: the queue, the daemons' last words and every job's log.
fail_context() {
  echo "--- squeue"; squeue 2>&1
  echo "--- jobs"; scontrol show jobs 2>&1 | grep -oE "(JobId|JobName|JobState|Reason|ExitCode)=[^ ]+" | paste -sd' ' | sed 's/ JobId=/\nJobId=/g'
  for log in "$cluster"/slurmctld.log "$cluster"/slurmd.log "$scratch"/*/*.log "$scratch"/*/runs/*.log; do
    [ -f "$log" ] && { echo "--- $log"; tail -n 60 "$log"; }
  done
}

# --- The cluster: munge's key and socket, two free ports, the daemons.
chmod 755 "$scratch"
mkdir -p "$cluster/munge" "$cluster/state" "$cluster/spool" "$cluster/tmp" "$cluster/shm"
chmod 755 "$cluster" "$cluster/munge"
mungekey --create --keyfile="$cluster/munge.key" || fail "mungekey failed"
munged --socket="$cluster/munge/munge.sock" --key-file="$cluster/munge.key" --log-file="$cluster/munged.log" \
  --pid-file="$cluster/munged.pid" --seed-file="$cluster/munged.seed" || skip "munged cannot start here"
read -r ctld_port slurmd_port < <(python3 -c 'import socket
ports = [socket.socket() for _ in range(2)]
for p in ports: p.bind(("127.0.0.1", 0))
print(*[p.getsockname()[1] for p in ports])')
sed -e "s|@HOST@|$(hostname -s)|g; s|@CTLD_PORT@|$ctld_port|; s|@SLURMD_PORT@|$slurmd_port|" \
  -e "s|@USER@|$(id -un)|g; s|@DIR@|$cluster|g" "$source_dir/tests/tools/slurm/slurm.conf" >"$SLURM_CONF"
slurmctld -i || fail "slurmctld did not start"
slurmd || fail "slurmd did not start"
# Should this test itself be killed (a timeout), a reaper of its own session stops the daemons
# (a daemon writes its pid file a moment after it has forked).
deadline=$((SECONDS + 30))
until [ -s "$cluster/slurmd.pid" ] && [ -s "$cluster/slurmctld.pid" ] && [ -s "$cluster/munged.pid" ]; do
  [ $SECONDS -lt $deadline ] || fail "a daemon wrote no pid file"
  sleep 0.1
done
daemons="$(cat "$cluster"/slurmd.pid "$cluster"/slurmctld.pid "$cluster"/munged.pid | tr '\n' ' ')"
setsid bash -c "while kill -0 $$; do sleep 1; done; kill $daemons" >/dev/null 2>&1 </dev/null &
reaper=$!
deadline=$((SECONDS + 60))
until [ "$(sinfo -h -o %T 2>/dev/null)" = "idle" ]; do
  [ $SECONDS -lt $deadline ] || skip "the one-node cluster did not come up: $(tail -n 3 "$cluster/slurmd.log" | tr '\n' ' ')"
  sleep 0.2
done
srun --mpi=list 2>&1 | grep -q pmix || skip "Slurm has no PMIx plugin (slurm-wlm-basic-plugins)"

# --- The page's scripts, at a few fights. Every size and path the page gives is replaced,
# and each must still be on the page, so a change there shows here.
work=$scratch/kelvaro
mkdir -p "$work/build/release" "$scratch/page"
cp -r "$source_dir/assets" "$work/assets"
# Stands in for the page's build/release/kelvaro-arena; the shard named in KELVARO_TEST_LOSE
# is stopped part-way by a file-size limit, its last line cut, as by a node lost mid-write.
cat >"$work/build/release/kelvaro-arena" <<WRAPPER
#!/bin/bash
case " \$* " in *" --shard \${KELVARO_TEST_LOSE:-none} "*) ulimit -f 4 ;; esac
exec "$arena" "\$@"
WRAPPER
chmod +x "$work/build/release/kelvaro-arena"

awk -v dir="$scratch/page" '
  /^<!-- cluster-test: [^ ]+ -->$/ { name = $3; next }
  name != "" && /^```/ { if (open) { open = 0; name = "" } else open = 1; next }
  open { print > (dir "/" name) }
' "$source_dir/docs/cluster.md"
scripts=(mpi.sh shards.sh merge.sh submit-shards compare-shards.sh submit-compare rerun-shard tune.sh)
for script in "${scripts[@]}"; do [ -s "$scratch/page/$script" ] || fail "docs/cluster.md has no block marked $script"; done

fights=60
compare_fights=9
smaller=("/shared/kelvaro@$work" "--fights 1000000 @--fights $fights " "--fights 100000 @--fights $compare_fights "
  "--seed 7 @--seed 7 --world 30x32 --time-limit 60 " "--array=1-64@--array=1-3" "/64 @/3 " "--array=1-16@--array=1-3"
  "/16 @/3 " "--array=12 @--array=2 " "--cpus-per-task=32@--cpus-per-task=1" "--nodes=4@--nodes=1"
  "--ntasks-per-node=32@--ntasks-per-node=2"
  "--seed 5 @--seed 5 --world 30x32 --time-limit 150 --first-fights 10 --max-fights 2000 "
  "duration=66±1%@duration=70±10%")
for pair in "${smaller[@]}"; do
  grep -qF -- "${pair%%@*}" "$scratch"/page/* || fail "docs/cluster.md no longer says '${pair%%@*}'; update this test"
done
# round DIR: the page's scripts for a round of jobs writing under DIR/runs (which they make).
round() {
  mkdir -p "$1"
  local script pair substitutions=""
  for pair in "${smaller[@]}" "/shared/runs@$1/runs"; do substitutions+="s|${pair%%@*}|${pair#*@}|g;"; done
  for script in "${scripts[@]}"; do
    sed "$substitutions" "$scratch/page/$script" >"$1/$script"
    ! grep -n "/shared/\|000000" "$1/$script" || fail "$script was not made small"
  done
}
round "$scratch/clean"
round "$scratch/lost"

# wait_until SECONDS CONDITION...: polls the condition, failing with the cluster's state at the deadline.
wait_until() {
  local deadline=$((SECONDS + $1))
  shift
  until "$@"; do
    [ $SECONDS -lt $deadline ] || fail "waited in vain for: $*"
    sleep 0.2
  done
}
only_stuck_merge() {
  [ "$(squeue -h -o '%j %T %r')" = "arena-merge PENDING DependencyNeverSatisfied" ]
}
queue_empty() { [ -z "$(squeue -h)" ]; }

# --- Every job at once: the MPI job, the shards and the comparison, and a round whose shard 2 is lost.
cd "$scratch/clean" || exit 1
bash submit-shards >/dev/null || fail "the page's shard submission failed"
mpi_job=$(sbatch --parsable mpi.sh) || fail "sbatch mpi.sh failed"
bash submit-compare >/dev/null || fail "the page's compare submission failed"
tune_job=$(sbatch --parsable tune.sh) || fail "sbatch tune.sh failed"
cd "$scratch/lost" || exit 1
KELVARO_TEST_LOSE=2/3 bash submit-shards >/dev/null || fail "the page's shard submission failed"
# One process, while the jobs run: the reports every way must give.
sweep='raws/en/combat_attack_wounds_map.json:/NORMAL_STRIKE_GLANCING_BLOW/woundTypes/2/chance=0.1,0.2,0.3'
small=(--seed 7 --world 30x32 --time-limit 60)
cd "$work" || exit 1
run 0 --fights $fights "${small[@]}" --assets assets --quiet --csv "$scratch/one.csv" --histogram "$scratch/one.png"
cp "$scratch/out" "$scratch/one.report"
run 0 compare --fights $compare_fights "${small[@]}" --sweep "$sweep" --quiet
cp "$scratch/out" "$scratch/compare.report"
mkdir -p "$scratch/one"
run 0 tune --seed 5 --world 30x32 --time-limit 150 --first-fights 10 --max-fights 2000 --assets assets \
  --scale 'raws/en/combat_attack_wounds_map.json:/*/woundTypes/*[type=OPEN_WOUND_*]/chance=0.5..2' \
  --target 'duration=70±10%' --report "$scratch/one/tune.html" --write-content "$scratch/one/tuned" --quiet
cp "$scratch/out" "$scratch/tune.report"

wait_until 240 only_stuck_merge

same "$scratch/clean/arena-$mpi_job.report" "$scratch/one.report"
same "$scratch/clean/runs/seed7.report" "$scratch/one.report"
same "$scratch/clean/runs/seed7.csv" "$scratch/one.csv"
same "$scratch/clean/runs/seed7.png" "$scratch/one.png"
same "$scratch/clean/runs/sweep.report" "$scratch/compare.report"
same "$scratch/clean/tune-$tune_job.report" "$scratch/tune.report"
same "$scratch/clean/runs/tune.html" "$scratch/one/tune.html"
diff -r "$scratch/clean/runs/tuned" "$scratch/one/tuned" >/dev/null || fail "the tune job wrote other content than one process"
[ -s "$scratch/clean/runs/tune.validation" ] || fail "the tune job kept no records"

# The lost shard: its task's log kept, merge naming what is missing, then the page's recovery.
lines=$(wc -l <"$scratch/lost/runs/seed7-2.records")
[ "$lines" -gt 1 ] && [ "$lines" -le $((fights / 3)) ] || fail "the lost shard holds $lines lines"
grep -qs "File size limit exceeded" "$scratch"/lost/runs/seed7-2-*.log || fail "the lost shard's log does not say why it ended"
run 1 merge "$scratch"/lost/runs/seed7-*.records
grep -qF "seed7-2.records (shard 2/3) lacks fights" "$scratch/err" || fail "merge does not name the lost shard"
grep -qF -- "--shard 2/3 --resume" "$scratch/err" || fail "merge does not say how to run the lost shard again"
cd "$scratch/lost" || exit 1
bash rerun-shard >/dev/null || fail "the page's recovery failed"
wait_until 120 queue_empty
same "$scratch/lost/runs/seed7.report" "$scratch/one.report"
same "$scratch/lost/runs/seed7.csv" "$scratch/one.csv"
logs=("$scratch"/lost/runs/seed7-2-*.log)
[ ${#logs[@]} -eq 2 ] || fail "the rerun of shard 2 did not keep the failed attempt's log beside its own"
# A step of two tasks with no MPI world (MpiDefault is none here, and no --mpi=pmix): each
# task refuses to run every fight beside the other, and says how to start the step.
cd "$work" || exit 1
srun -n 2 "$arena" --fights 6 --world 30x32 --time-limit 60 --quiet >"$scratch/out" 2>"$scratch/err" &&
  fail "two tasks without an MPI world ran"
grep -qF -- "srun --mpi=pmix" "$scratch/err" || fail "the tasks do not say to use --mpi=pmix"
echo "the page's Slurm scripts on a one-node cluster: ok in $SECONDS s"
