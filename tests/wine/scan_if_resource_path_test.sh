#!/usr/bin/env bash
# The resource-module path ScanIF hands the scan module, at the lengths where its 520-byte
# buffer must grow. The probe is copied into folders made deep enough on the Unix side (the
# ANSI calls stop at MAX_PATH) and started by its Unix path, so it sees itself as Z:\... .
# Usage: scan_if_resource_path_test.sh wine-run.sh PREFIX BIN-DIR
set -u
run=$1 prefix=$2 bin=$3
probe=scan_if_probe.exe
work=$(mktemp -d /tmp/scanif-path.XXXXXX)
trap 'rm -rf "$work"' EXIT
winpath() { local p=${1//\//\\}; echo "Z:$p"; }
seen() { echo $((2 + ${#1} + 1 + ${#probe})); }  # Z: + folder + \ + the probe's name

# The probe in a folder of the Unix side where its Windows path is `length` long.
place() {
  local length=$1 folder=$work/p$1 growth step
  while [ "$(seen "$folder")" -lt "$length" ]; do
    growth=$((length - $(seen "$folder")))
    step=$growth
    [ "$growth" -le 201 ] || step=$((growth - 2 < 201 ? growth - 2 : 201))
    folder=$folder/$(head -c $((step - 1)) /dev/zero | tr '\0' d)
  done
  mkdir -p "$folder" && cp "$bin/$probe" "$folder/"
  echo "$folder"
}

failed=0
report() {  # length, what, problems
  if [ -z "$3" ]; then
    echo "ok   $1: $2"
  else
    echo "FAIL $1:$3"
    failed=$((failed + 1))
  fi
}

while read -r length retries; do
  folder=$(place "$length")
  trace=$work/trace$length.log calls=$work/calls$length.log
  KSDBGOUT_LOG=$(winpath "$trace") KSQDSCAN_CALLLOG=$(winpath "$calls") \
    "$run" "$prefix" "$folder/$probe" "$(winpath "$bin")" >/dev/null 2>&1
  code=$?
  path=$(winpath "$folder/$probe")
  got=$(grep -c 'Get Resource-Path Failed\.' "$trace" 2>/dev/null)
  problems=""
  [ ${#path} -eq "$length" ] || problems+=" path is ${#path} long;"
  [ "$code" -eq 0 ] || problems+=" exit code $code;"
  [ "$got" = "$retries" ] || problems+=" $got retries, want $retries;"
  grep -qF "Get Resource-Path \"$path\"." "$trace" 2>/dev/null || problems+=" path not traced whole;"
  head -n1 "$calls" 2>/dev/null | tr -d '\r' | grep -qxF "QDInitialize TWAIN 0x0 \"$path\" 0.0.0.0" ||
    problems+=" module did not get the whole path;"
  report "$length" "$retries retries" "$problems"
done <<'ROWS'
518 0
519 1
1038 1
1039 2
ROWS

# The grown buffer that cannot be had (the probe's own allocation of that size fails): 0x3150D
# after the retries made so far, and the module is not called.
while read -r length size retries; do
  folder=$(place "$length")
  trace=$work/seam-trace$length.log calls=$work/seam-calls$length.log
  output=$(KSDBGOUT_LOG=$(winpath "$trace") KSQDSCAN_CALLLOG=$(winpath "$calls") \
    "$run" "$prefix" "$folder/$probe" "$(winpath "$bin")" "$size" 2>/dev/null | tr -d '\r')
  got=$(grep -c 'Get Resource-Path Failed\.' "$trace" 2>/dev/null)
  problems=""
  grep -qx 'result 0x3150D' <<<"$output" || problems+=" answered \"$output\", want 0x3150D;"
  [ "$got" = "$retries" ] || problems+=" $got retries, want $retries;"
  ! grep -q QDInitialize "$calls" 2>/dev/null || problems+=" the module was called;"
  report "$length" "buffer of $size bytes not had: 0x3150D" "$problems"
done <<'ROWS'
519 1040 1
1039 1560 2
ROWS
exit $failed
