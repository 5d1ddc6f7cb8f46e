#!/usr/bin/env bash
# The main job's arguments are checked before anything is touched: --help and --list answer
# at once, and an unknown button ID fails listing the valid ones, leaving the previous run
# (RUN, from main_job_presses) as it was.
# Usage: main-job-arguments.sh TOOLS RUN PREFIX BINDIR
set -uo pipefail
tools=${1:?TOOLS} run=${2:?RUN} prefix=${3:?PREFIX} bin=${4:?BINDIR}
failed=0
fail() { echo "FAILED: $*"; failed=1; }

buttons=$(grep -v '^#' "$tools/demo/presses.tsv" | grep -c .)
listed=$("$tools/main-job.sh" --list) || fail "--list failed"
[ "$(grep -c '^  0x' <<< "$listed")" = "$buttons" ] || fail "--list gives not the $buttons buttons: $listed"
grep -q 'Scan to file as PDF' <<< "$listed" || fail "--list does not say what the buttons are"
"$tools/main-job.sh" --help | grep -q '^Usage: tools/main-job.sh' || fail "--help gives no usage"

before=$(find "$run" | sort | md5sum)
for call in "$tools/main-job.sh 0x100008" "$tools/demo/press.sh $run $prefix $bin 0x1000008 0x100008"; do
  answer=$($call 2>&1)
  rc=$?
  [ $rc = 2 ] || fail "$call: exit code $rc, not 2"
  grep -q 'no such button.*0x100008' <<< "$answer" || fail "$call does not name the unknown ID: $answer"
  [ "$(grep -c '^  0x' <<< "$answer")" = "$buttons" ] || fail "$call does not list the buttons: $answer"
done
[ "$(find "$run" | sort | md5sum)" = "$before" ] || fail "an unknown ID changed the previous run in $run"
[ $failed = 0 ] && echo "arguments checked first; the previous run stayed"
exit $failed
