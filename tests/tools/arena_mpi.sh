#!/usr/bin/env bash
# The arena under Open MPI: three ranks give the one-process report byte for byte; a rank
# killed under a run with --records makes it exit non-zero naming the lost fights, and
# --resume finishes it with the same report. Skipped (77) when the arena has no MPI.
# A job killed after its last fight came back has nothing to name: such a run is killed again.
# Usage: arena_mpi.sh KELVARO_ARENA SOURCE_DIR
set -uo pipefail
arena=$(realpath "$1")
source "$(dirname "$0")/arena_lib.sh"
cd "$scratch" || exit 1
if "$arena" --help | grep -q "MPI is not built"; then
  echo "SKIP: kelvaro-arena was built without MPI (scripts/setup installs Open MPI)"
  exit 77
fi
cp -r "$2/assets" assets
# CI runs as root; Open MPI refuses that unless told. Its own allocations are not ours to check for leaks.
export OMPI_ALLOW_RUN_AS_ROOT=1 OMPI_ALLOW_RUN_AS_ROOT_CONFIRM=1
# mpirun gives a rank one second between SIGTERM and SIGKILL, which a loaded machine can
# spend before rank 0 is scheduled to say what was lost.
export OMPI_MCA_odls_base_sigkill_timeout=5
[ -n "${ASAN_OPTIONS:-}" ] && export ASAN_OPTIONS="$ASAN_OPTIONS:detect_leaks=0"
common=(--fights 120 --seed 4 --world 30x32 --time-limit 60 --quiet)

run 0 "${common[@]}"
cp out one.txt
mpirun --oversubscribe -np 3 "$arena" "${common[@]}" >out 2>err || fail "mpirun -np 3 failed"
same out one.txt

long=(--fights 1500 --seed 4 --world 30x32 --time-limit 60 --quiet)
run 0 "${long[@]}"
cp out long.txt
# kill_rank1 RECORDS: runs the long job, kills rank 1 part-way and waits for the job to end.
# The records file by its path in this test's own folder: the job's processes are found by it,
# and never another run's of this test on the same machine.
kill_rank1() {
  local dead=$1 pid p rank1=""
  mpirun --oversubscribe -np 3 "$arena" "${long[@]}" --records "$dead" >out 2>err &
  pid=$!
  # By its 40th record rank 0 has handed the other ranks batches between its own fights: killed
  # now, rank 1 loses fights it holds.
  wait_for_lines "$dead" 40
  # Freeze the whole job first, so it cannot finish while rank 1 is being found.
  pkill -STOP -f -- "--records $dead"
  for p in $(pgrep -f -- "--records $dead"); do
    tr '\0' '\n' <"/proc/$p/environ" 2>/dev/null | grep -qx "OMPI_COMM_WORLD_RANK=1" && rank1=$p
  done
  [ -n "$rank1" ] || { pkill -CONT -f -- "--records $dead"; fail "rank 1 ended before it could be killed"; }
  kill -9 "$rank1"
  pkill -CONT -f -- "--records $dead"
  wait "$pid"
  status=$?
}
# Rank 1 may be frozen between two batches, holding none, and the others then run every fight
# before mpirun stops them ("no fight was out on other ranks"): nothing is lost, and a run is
# killed again until rank 1 dies holding fights.
for attempt in 1 2 3 4 5; do
  dead="$scratch/dead-$attempt.records"
  kill_rank1 "$dead"
  [ "$status" -ne 0 ] || fail "a run that lost a rank exited 0"
  grep -qF "no fight was out on other ranks and lost" err || break
  echo "run $attempt: every fight came back after rank 1 was killed; killing another run"
done
grep -qE "the MPI job was stopped \(a rank died, or the job was cancelled\): fights [0-9, -]+ were out on other ranks and lost; [0-9]+ of 1500 fights came back" err \
  || fail "the lost fights are not named"
grep -qF "the same command with --resume $dead runs the rest" err || fail "no word of --resume"
mpirun --oversubscribe -np 2 "$arena" "${long[@]}" --resume "$dead" >out 2>err || fail "the resumed run failed"
same out long.txt
echo "arena under MPI: ok"
