#!/usr/bin/env bash
# The whole test suite: the Windows build under 32-bit Wine (with Xvfb for windows and
# dialogs) and the Windows-free code natively under ASan/UBSan, then the soak run (80 to
# 95 s on this shared machine: 1,000 presses in one host, its handles, TLS slots, working
# set and heap flat).
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh

jobs=${FCTL_JOBS:-$(nproc)}
cmake --preset native >/dev/null
cmake --build --preset native -j "$jobs"
cmake --preset windows >/dev/null
cmake --build --preset windows -j "$jobs"

ctest --preset native -j "$jobs"
tools/run-fuzzers.sh
export FCTL_BIN_DIR=$PWD/build/windows/bin
xvfb-run -a -s "-screen 0 1280x1024x24" \
  tools/wine-session.sh "$PWD/build/windows/wineprefix" ctest --preset windows -j "$jobs"
tools/soak.sh
