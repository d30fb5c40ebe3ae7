#!/usr/bin/env bash
# A worker process killed mid-run, and a comparison's side process killed mid-run: the fights
# that were out on it run again, the report is byte for byte an undisturbed run's, the records
# file holds every fight once, and stderr says what happened. Each is killed once its records
# file holds some lines, never after a fixed sleep.
# Usage: arena_deaths.sh KELVARO_ARENA SOURCE_DIR
set -uo pipefail
arena=$(realpath "$1")
source "$(dirname "$0")/arena_lib.sh"
cd "$scratch" || exit 1
cp -r "$2/assets" assets
common=(--seed 5 --world 30x32 --time-limit 5 --quiet --workers 2)

# kill_child PARENT: SIGKILL to the newest process PARENT started.
kill_child() {
  local child
  child=$(pgrep -n -P "$1") || fail "process $1 has no child to kill"
  kill -9 "$child"
}

run 0 --fights 20000 "${common[@]}"
cp out calm.txt
"$arena" --fights 20000 "${common[@]}" --records run.records >out 2>err &
arena_pid=$!
wait_for_lines run.records 30
host=$(pgrep -P "$arena_pid") || fail "the run has no process of its configuration"
kill_child "$host"
wait "$arena_pid" || fail "the run whose worker was killed exited $?"
same out calm.txt
grep -qxE "kelvaro-arena: worker [0-9]+ died \(signal 9\) at fight [0-9]+; its [0-9]+ fights ran again" err \
  || fail "the dead worker is not said"
run 0 merge run.records
same out calm.txt

run 0 compare --fights 8000 "${common[@]}"
cp out calm-compare.txt
"$arena" compare --fights 8000 "${common[@]}" --records cmp >out 2>err &
arena_pid=$!
wait_for_lines cmp.candidate 30
kill_child "$arena_pid"
wait "$arena_pid" || fail "the comparison whose candidate's process was killed exited $?"
same out calm-compare.txt
grep -qxE "kelvaro-arena: the candidate's process died \(signal 9\) at fight [0-9]+; its [0-9]+ fights ran again" err \
  || fail "the candidate's dead process is not said"
run 0 merge cmp.baseline cmp.candidate
same out calm-compare.txt
echo "arena deaths: ok"
