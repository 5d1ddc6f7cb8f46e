#!/usr/bin/env bash
# The DLL exports exactly its three names and imports only Windows system DLLs (plus the
# sibling modules it binds at load).
# Usage: check-dll-interface.sh objdump ksqdFCtl.dll
set -euo pipefail
objdump=$1 dll=$2
dump=$("$objdump" -p "$dll")

exports=$(printf '%s\n' "$dump" | awk '/\[Ordinal\/Name Pointer\] Table/{on=1;next} on&&/^[ \t]*\[/{print $NF;next} on{on=0}' | sort)
expected=$(printf '%s\n' DispatchFuncMessage InitFuncControl ReleaseFuncControl)
if [ "$exports" != "$expected" ]; then
  echo "unexpected exports:"; printf '%s\n' "$exports"; exit 1
fi

allowed='^(kernel32|user32|gdi32|advapi32|shell32|ole32|oleaut32|comdlg32|winspool\.drv|version|shlwapi|msvcrt|KsImgPDF)(\.dll)?$'
bad=0
while read -r dep; do
  if ! printf '%s\n' "$dep" | grep -qiE "$allowed"; then echo "unexpected import: $dep"; bad=1; fi
done < <(printf '%s\n' "$dump" | awk '/DLL Name:/{print $3}')
[ $bad -eq 0 ] && echo "exports and imports as expected"
exit $bad
