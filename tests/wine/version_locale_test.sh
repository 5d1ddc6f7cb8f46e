#!/usr/bin/env bash
# A Wine process takes its user locale from LC_ALL of its Unix environment (LANG would need
# the Unix locale installed, LC_ALL does not), and a Wine child inherits that from its
# parent whatever the Windows environment says; so each locale is a run of the probe of
# its own. Usage: version_locale_test.sh wine-run.sh PREFIX version_probe.exe
set -u
run=$1 prefix=$2 probe=$3
failed=0
while read -r locale language country; do
  # The probe prints "Major Minor Language Country OSClass".
  got=$(LC_ALL=$locale.UTF-8 "$run" "$prefix" "$probe" 2>/dev/null | tr -d '\r' | awk 'NF>=5{print $3, $4; exit}')
  if [ "$got" = "$language $country" ]; then
    echo "ok   $locale: $got"
  else
    echo "FAIL $locale: got '$got', want '$language $country'"
    failed=$((failed + 1))
  fi
done <<'ROWS'
en_US 13 1
en_GB 52 44
en_AU 0 0
de_DE 6 49
ja_JP 68 81
el_GR 13 1
fr_CA 5 33
pt_BR 10 351
ROWS
exit $failed
