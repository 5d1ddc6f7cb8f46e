#!/usr/bin/env bash
# tools/wine-session.sh stops the wineserver it started when a step after the start fails:
# here the first Wine start in the session fails. wine-run.sh and wineserver are stand-ins
# that record what they are asked; the server sleeps until it is killed.
# Usage: wine-session-trap.sh TOOLS_DIR
set -euo pipefail
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/tools" "$work/bin"
cp "$1/wine-session.sh" "$work/tools/"
cat >"$work/tools/wine-run.sh" <<'STANDIN'
#!/usr/bin/env bash
[ $# -lt 2 ] || exit 1
STANDIN
cat >"$work/bin/wineserver" <<STANDIN
#!/usr/bin/env bash
case "\$1" in
  -f) echo \$\$ >"$work/server.pid"; exec sleep 300 ;;
  -k) exit 0 ;;
esac
STANDIN
chmod +x "$work/tools/wine-run.sh" "$work/bin/wineserver"

if PATH=$work/bin:$PATH bash "$work/tools/wine-session.sh" "$work/prefix" true; then
  echo "FAIL: the session went on after its first Wine start failed"
  exit 1
fi
pid=$(cat "$work/server.pid")
if kill -0 "$pid" 2>/dev/null; then
  kill "$pid"
  echo "FAIL: the session's wineserver ($pid) was left running"
  exit 1
fi
echo "the session stopped its wineserver"
