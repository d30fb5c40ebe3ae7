#!/usr/bin/env bash
# Shards of a run merged give the one-process report, CSV and histogram byte for byte; a
# missing, duplicated or mismatched shard is refused with its name, and the command merge
# prints for it runs it again; a shard killed part-way and resumed as merge says leaves the
# merged report unchanged. A line changed since it was written fails its checksum; records that
# are not of the run their header names (an edited header, an impossible count) are refused
# naming file and line; a records file is never
# overwritten and has one writer at a time.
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

# rerun_from_merge FILE: runs the command merge printed for the one missing shard, its records into FILE.
rerun_from_merge() {
  local command
  command=$(grep -A1 -E "no file|lacks fights" err | tail -1 | sed -e 's/^ *kelvaro-arena //' -e "s#--resume FILE\$#--resume $1#")
  # shellcheck disable=SC2086
  run 0 $command --quiet
}

run 1 merge s1.records s3.records
grep -qF "shard 2/3 (fights 80-159): no file; run it into a records file FILE with:" err || fail "the missing shard is not named"
rerun_from_merge rerun.records
run 0 merge s1.records rerun.records s3.records
same out one.txt
cp s2.records again.records
run 1 merge s1.records s2.records s3.records again.records
grep -qF "again.records: shard 2/3 again, already in s2.records" err || fail "the duplicated shard is not named"
{ cat s3.records; sed -n 2p s3.records; } >twice.records
run 1 merge s1.records s2.records twice.records
grep -qE "twice.records: line 82: fight [0-9]+ came twice" err || fail "the fight given twice is not named"
run 0 --fights 240 --seed 10 --world 30x32 --time-limit 10 --quiet --shard 2/3 --records other.records
run 1 merge s1.records other.records s3.records
grep -qF 'other.records: records of another run than s1.records: "seed": 9 and 10' err || fail "the mismatch is not named"
# unchecked FILE: its lines without their checksums, as files were written before lines carried them.
unchecked() { sed 's/,"checksum":"[0-9a-f]\{8\}"}$/}/' "$1"; }

# A line changed after it was written fails its checksum; a file written without them still
# merges, and says its lines were not verified.
sed -E '3s/"attacks":([0-9])/"attacks":9\1/' s1.records >changed.records
run 1 merge changed.records s2.records s3.records
grep -qF "changed.records: line 3: the line does not match its checksum" err || fail "a changed line is not refused"
unchecked s2.records >old.records
run 0 merge s1.records old.records s3.records
same out one.txt
grep -qxF "kelvaro-arena: old.records: written before records carried checksums: lines not verified" err \
  || fail "a file without checksums is not said"

# The edits below are of files without checksums, whose lines are checked for what they say.
# A shard made under other random draws is of other fights, whatever else its header says; a
# header that names no draws (written before they were named) is of this build's.
unchecked s2.records | sed '1s/"draw_algorithm":"[^"]*"/"draw_algorithm":"other-draws"/' >draws.records
run 1 merge s1.records draws.records s3.records
grep -qF 'draws.records: records of another run than s1.records: "draw_algorithm": "mt19937+libstdc++12" and "other-draws"' err ||
  fail "a shard of other draws is not refused"
unchecked s2.records | sed '1s/"draw_algorithm":"[^"]*",//' >unnamed.records
run 0 merge s1.records unnamed.records s3.records
same out one.txt

# Headers edited to claim another run: every record carries its own seed, so the file is refused.
unchecked other.records | sed '1s/"seed":10/"seed":9/' >edited.records
run 1 merge s1.records edited.records s3.records
grep -qE "edited.records: line 2: fight ([0-9]+) has seed [0-9]+, but fight \1 of a run of seed 9 has seed [0-9]+" err \
  || fail "the edited header is not refused"
run 1 --fights 240 --seed 9 --world 30x32 --time-limit 10 --quiet --shard 2/3 --resume edited.records
grep -qE "edited.records: line 2: fight [0-9]+ has seed" err || fail "resuming an edited file is not refused"
unchecked s1.records | sed '3s/"frames":[0-9]*/"frames":-100/' >negative.records
run 1 merge negative.records s2.records s3.records
grep -qE "negative.records: line 3: fight [0-9]+: a count below 0" err || fail "a negative duration is not refused"

# A records file is never overwritten, and has one writer at a time.
cp s1.records kept.records
run 1 "${common[@]}" --shard 1/3 --records kept.records
grep -qF "kept.records: exists already: give --resume" err || fail "an existing records file is not refused"
cmp -s kept.records s1.records || fail "the existing records file was changed"
"$arena" --fights 100000 --seed 9 --world 30x32 --time-limit 10 --quiet --workers 1 --records busy.records \
  >/dev/null 2>&1 &
writer=$!
wait_for_lines busy.records 3
run 1 --fights 100000 --seed 9 --world 30x32 --time-limit 10 --quiet --workers 1 --resume busy.records
grep -qF "busy.records: another process is writing it; a records file has one writer at a time" err \
  || fail "a second writer is not refused"
kill "$writer"
wait "$writer" 2>/dev/null
[ ! -e merged-bad.csv ] || fail "a refused merge left a file"

# Shard 2 killed part-way, its last line cut: the file-size limit stops it with SIGXFSZ in the
# middle of a write after about ten fights, with no race against a fast run.
( ulimit -f 4; exec "$arena" "${common[@]}" --shard 2/3 --workers 1 --records killed.records ) >/dev/null 2>&1
status=$?
[ "$status" -eq 153 ] || fail "shard 2 was not stopped by the file-size limit (status $status)"
lines=$(wc -l <killed.records)
[ "$lines" -gt 2 ] && [ "$lines" -lt 81 ] || fail "the killed shard holds $lines lines"
[ -n "$(tail -c 1 killed.records)" ] || printf '{"index":8' >>killed.records
run 1 merge s1.records killed.records s3.records
grep -qE "killed.records \(shard 2/3\) lacks fights [0-9]+-159: run" err || fail "the cut shard is not named"
rerun_from_merge killed.records
grep -qF "killed.records: the last line was cut off (its process was stopped): dropped, that fight runs again" err \
  || fail "the cut line is not said"
[ "$(wc -l <killed.records)" -eq 81 ] || fail "the resumed file does not hold shard 2's 80 fights once each"
run 0 merge s1.records killed.records s3.records
same out one.txt
echo "arena shards: ok"
