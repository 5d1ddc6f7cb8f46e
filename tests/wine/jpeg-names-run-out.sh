#!/usr/bin/env bash
# Fills a folder with the 100,000 intermediate JPEG names of one name format (from the Unix
# side: through Wine each new name is looked up in the whole folder first, 100,000 times),
# runs jpeg_names_run_out_tests with it as the temporary folder, and checks that the run
# removed none of the names it did not take.
# Usage: jpeg-names-run-out.sh WINE_RUN PREFIX TEST_EXE FOLDER
set -uo pipefail
wine_run=$1 prefix=$2 test_exe=$3 folder=$4
source "$(dirname "$0")/check-expect.sh"

rm -rf "$folder"
mkdir -p "$folder"
python3 - "$folder" <<'PY'
import os, sys
for counter in range(100000):
    open(os.path.join(sys.argv[1], "NAMES_%05d.jpg" % counter), "wb").close()
PY
FCTL_TAKEN_TEMP="Z:${folder//\//\\}" "$wine_run" "$prefix" "$test_exe" || exit 1

left=$(find "$folder" -maxdepth 1 -name 'NAMES_?????.jpg' | wc -l)
expect "the 99,999 names the run did not take are all there ($left)" [ "$left" -eq 99999 ]
expect "nothing else is left in the folder" \
  [ "$(find "$folder" -mindepth 1 -maxdepth 1 ! -name 'NAMES_?????.jpg' | wc -l)" -eq 0 ]
rm -rf "$folder"
expect_summary
