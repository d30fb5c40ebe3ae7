# Shared by the arena's script tests: a scratch folder, running the real binary, waiting
# for a records file to grow (never a fixed sleep), and failing with what was seen.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# A test may define fail_context to tell more of what it had seen (a cluster's queue and logs).
fail() {
  echo "FAIL: $*"
  for f in "$scratch"/out "$scratch"/err; do [ -f "$f" ] && { echo "--- $(basename "$f")"; head -c 3000 "$f"; }; done
  declare -F fail_context >/dev/null && fail_context
  exit 1
}

# run EXPECTED_STATUS ARGS...: the arena's report in $scratch/out, its messages in $scratch/err.
run() {
  local expected=$1; shift
  "$arena" "$@" >"$scratch/out" 2>"$scratch/err"
  local status=$?
  [ "$status" -eq "$expected" ] || fail "kelvaro-arena $* exited $status, expected $expected"
}

# wait_for_lines FILE COUNT: until FILE has COUNT lines, within two minutes.
wait_for_lines() {
  local deadline=$((SECONDS + 120))
  while [ "$(wc -l 2>/dev/null <"$1" || echo 0)" -lt "$2" ]; do
    [ $SECONDS -lt $deadline ] || fail "$1 did not reach $2 lines"
    sleep 0.05
  done
}

# same FILE1 FILE2: byte for byte, or fail showing where they part.
same() {
  cmp -s "$1" "$2" && return 0
  echo "--- where $1 and $2 part"
  diff "$1" "$2" | head -n 20
  fail "$1 and $2 differ"
}
