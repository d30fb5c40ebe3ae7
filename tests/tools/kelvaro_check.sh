#!/usr/bin/env bash
# kelvaro-check's exit status: 0 on the shipped tree (named with --assets or alone), 1 on a broken
# copy of it, 2 without a tree or with more than one.
# Usage: kelvaro_check.sh KELVARO_CHECK SOURCE_DIR
set -uo pipefail
check=$1
source_dir=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

expect_status() {
  local expected=$1; shift
  "$check" "$@" >"$scratch/out" 2>&1
  local status=$?
  if [ "$status" -ne "$expected" ]; then
    echo "FAIL: kelvaro-check $* exited $status, expected $expected"; cat "$scratch/out"; exit 1
  fi
}

expect_status 0 --assets "$source_dir/assets"
expect_status 0 "$source_dir/assets"

cp -r "$source_dir/assets" "$scratch/assets"
printf '{"tick_in_seconds": 0.5,\n "calendar": }' >"$scratch/assets/raws/en/time.json"
expect_status 1 --assets "$scratch/assets"
expect_status 1 "$scratch/assets"
grep -q 'raws/en/time.json: (whole file): unparsable JSON: parse error at line 2' "$scratch/out" \
  || { echo "FAIL: no line for the unparsable file"; cat "$scratch/out"; exit 1; }

expect_status 2 --assets "$scratch/no-such-tree"
expect_status 2 --bogus
expect_status 2 "$source_dir/assets" "$scratch/assets"
echo "kelvaro-check exit status: ok"
