#!/usr/bin/env bash
# Every program answers --help with its usage on standard output (exit status 0) and refuses an
# argument it does not know (exit status 2, naming it, with the usage on standard error), and
# neither writes a file: each runs in an empty folder that must stay empty.
# Usage: tool_arguments.sh PROGRAM...
set -uo pipefail
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failed=0

fail() {
  echo "FAIL: $*"
  failed=1
}

# run PROGRAM ARGS...: status in $status, output in $scratch/out and $scratch/err; the program
# runs in $scratch/cwd, with no display to open a window on.
run() {
  local program=$1
  shift
  rm -rf "$scratch/cwd" && mkdir "$scratch/cwd"
  (cd "$scratch/cwd" && env -u DISPLAY timeout 60 "$program" "$@" >"$scratch/out" 2>"$scratch/err")
  status=$?
  written=$(ls -A "$scratch/cwd")
}

# expect_refusal PROGRAM WORDS ARGS...: exit status 2, WORDS and the usage on standard error.
expect_refusal() {
  local program=$1 words=$2 name
  shift 2
  name=$(basename "$program")
  run "$program" "$@"
  [ "$status" -eq 2 ] || fail "$name $* exited $status, expected 2: $(head -3 "$scratch/err")"
  grep -qF -- "$words" "$scratch/err" || fail "$name $*: no \"$words\" on standard error: $(head -3 "$scratch/err")"
  grep -q "^usage: $name" "$scratch/err" || fail "$name $*: no usage on standard error"
  [ -z "$written" ] || fail "$name $* wrote $written"
}

for program in "$@"; do
  name=$(basename "$program")
  for help in --help -h; do
    run "$program" $help
    [ "$status" -eq 0 ] || fail "$name $help exited $status: $(head -3 "$scratch/err")"
    head -1 "$scratch/out" | grep -q "^usage: $name" || fail "$name $help: its first line is not a usage: $(head -1 "$scratch/out")"
    [ -z "$written" ] || fail "$name $help wrote $written"
  done
  expect_refusal "$program" 'unknown option "--no-such-option"' --no-such-option
done

# Each program's own refusals: program name, words on standard error, arguments.
cases=(
  'worldviz|the seed is a whole number|out 12x'
  'worldviz|too many arguments|out 1 noise.json more'
  'worldviz|unknown option "-v"|out -v'
  'kelvaro-check|--assets needs a folder|--assets'
  'kelvaro-check|one content tree at a time|one two'
  'kelvaro-soak|--fighters takes a whole number above 0|--fighters many'
  'kelvaro-soak|--seed takes a whole number|--seed -1'
  'kelvaro-soak|--minutes needs a value|--minutes'
  'kelvaro-soak|--fighters takes 2 or more|--fighters 1'
  'movingai-check|which maps folder?|'
  'movingai-check|--every takes a whole number above 0|maps --every 0'
  'movingai-check|one maps folder|maps more'
  'atlas-gen|a font and an output folder, not 1 arguments|font.ttf'
  'arena-page-sample|the seed is a whole number|page.html 5x'
  'arena-page-sample|the page to write|page.html 5 more'
  'arena-aa-rate|--runs takes a whole number above 0|--runs none'
  'arena-aa-rate|--batch needs a value|--batch'
  'kelvaro|--replay takes one file|--replay'
  'kelvaro|unknown option "fight.json"|fight.json'
  'kelvaro|--watch and --replay do not go together|--watch --replay fight.json'
  'kelvaro|--watch and --replay do not go together|--replay fight.json --watch'
  'kelvaro|unknown option "now"|--watch now'
  'kelvaro|--beside takes one file|--replay a.json --beside'
  'kelvaro|--beside needs --replay|--beside b.json'
  'kelvaro|--replay is given twice|--replay a.json --replay b.json'
)
for line in "${cases[@]}"; do
  IFS='|' read -r name words arguments <<<"$line"
  for program in "$@"; do
    # shellcheck disable=SC2086 # the arguments are words
    [ "$(basename "$program")" = "$name" ] && expect_refusal "$program" "$words" $arguments
  done
done

[ "$failed" -eq 0 ] || exit 1
echo "tool arguments: $# programs answer --help and refuse what they do not know"
