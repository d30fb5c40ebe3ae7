#!/usr/bin/env bash
# Shards of a run merged give the one-process report, CSV and histogram byte for byte; a
# missing, duplicated or mismatched shard is refused with its name; a shard killed part-way
# and resumed leaves the merged report unchanged.
# Usage: arena_shards.sh KELVARO_ARENA SOURCE_DIR
set -uo pipefail
arena=$(realpath "$1")
source "$(dirname "$0")/arena_lib.sh"
cd "$scratch" || exit 1
cp -r "$2/assets" assets
common=(--fights 240 --seed 9 --world 30x32 --time-limit 10 --quiet)

run 0 "${common[@]}" --csv one.csv --histogram one.png
cp out one.txt
for k in 1 2 3; do run 0 "${common[@]}" --shard $k/3 --records s$k.records; done
grep -q "^Kelvaro arena: 80 fights (shard 3/3 of 240: fights 160-239), seed 9" out || fail "no shard heading"
run 0 merge s3.records s1.records s2.records --csv merged.csv --histogram merged.png
same out one.txt
same merged.csv one.csv
same merged.png one.png

run 1 merge s1.records s3.records
grep -qF "shard 2/3 (fights 80-159): no file; run it with --shard 2/3" err || fail "the missing shard is not named"
cp s2.records again.records
run 1 merge s1.records s2.records s3.records again.records
grep -qF "again.records: shard 2/3 again, already in s2.records" err || fail "the duplicated shard is not named"
{ cat s3.records; sed -n 2p s3.records; } >twice.records
run 1 merge s1.records s2.records twice.records
grep -qE "twice.records: line 82: fight [0-9]+ came twice" err || fail "the fight given twice is not named"
run 0 --fights 240 --seed 10 --world 30x32 --time-limit 10 --quiet --shard 2/3 --records other.records
run 1 merge s1.records other.records s3.records
grep -qF 'other.records: records of another run than s1.records: "seed": 9 and 10' err || fail "the mismatch is not named"
[ ! -e merged-bad.csv ] || fail "a refused merge left a file"

# Shard 2 killed part-way, its last line cut: the file-size limit stops it with SIGXFSZ in the
# middle of a write after about ten fights, with no race against a fast run.
( ulimit -f 4; exec "$arena" "${common[@]}" --shard 2/3 --workers 1 --records killed.records ) >/dev/null 2>&1
status=$?
[ "$status" -eq 153 ] || fail "shard 2 was not stopped by the file-size limit (status $status)"
lines=$(wc -l <killed.records)
[ "$lines" -gt 2 ] && [ "$lines" -lt 81 ] || fail "the killed shard holds $lines lines"
[ -n "$(tail -c 1 killed.records)" ] || printf '{"index":8' >>killed.records
run 0 "${common[@]}" --shard 2/3 --resume killed.records
grep -qF "killed.records: the last line was cut off (its process was stopped): dropped, that fight runs again" err \
  || fail "the cut line is not said"
[ "$(wc -l <killed.records)" -eq 81 ] || fail "the resumed file does not hold shard 2's 80 fights once each"
run 0 merge s1.records killed.records s3.records
same out one.txt
echo "arena shards: ok"
