# Shared by the arena's script tests: a scratch folder, running the real binary, waiting
# for a records file to grow (never a fixed sleep), and failing with what was seen.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

fail() {
  echo "FAIL: $*"
  for f in "$scratch"/out "$scratch"/err; do [ -f "$f" ] && { echo "--- $(basename "$f")"; head -c 3000 "$f"; }; done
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

same() { cmp -s "$1" "$2" || fail "$1 and $2 differ"; }
