#!/usr/bin/env bash
# Per-run set-up of a test prefix, after Wine's services have started. Idempotent: every
# step sets its state whatever was there before. Add new steps as small functions below.
# Usage: setup-prefix.sh PREFIX BINDIR   (BINDIR: the build's bin folder, a Unix path)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
prefix=$1
bindir=$2
# Unix paths are reachable through drive Z:.
win_bin="Z:${bindir//\//\\}"

wine_reg() { "$here/wine-run.sh" "$prefix" reg "$@" </dev/null >/dev/null 2>&1; }

# The shell's "open" verb for folders starts the recording program, so tests see which
# folder was opened. Without the DDE key the shell reports the launch as done, not busy.
register_folder_recorder() {
  wine_reg add 'HKCR\Folder\shell\open\command' /ve /d "\"$win_bin\\fctl_recorder.exe\" \"%1\"" /f
  wine_reg delete 'HKCR\Folder\shell\open\ddeexec' /f || true
}

register_folder_recorder

# The image application's automation class "PaperPort.Application" is the stand-in server
# (siblings/paperport); no behaviour is left over from a test that did not finish.
register_paperport_standin() {
  local clsid='{02D974D2-3D56-48A0-9FCD-8005A068444C}'
  wine_reg add 'HKCR\PaperPort.Application\CLSID' /ve /d "$clsid" /f
  wine_reg add "HKCR\\CLSID\\$clsid\\ProgID" /ve /d 'PaperPort.Application' /f
  wine_reg add "HKCR\\CLSID\\$clsid\\LocalServer32" /ve /d "\"$win_bin\\fctl_paperport.exe\"" /f
  wine_reg delete 'HKCU\Software\FctlTest\PaperPort' /f || true
}

register_paperport_standin

# Drive R: is /proc, a folder that refuses new files even to root, whom Wine lets write
# past the read-only attribute.
map_read_only_drive() {
  ln -sfn /proc "$prefix/dosdevices/r:"
}

map_read_only_drive

# Drive K: is the memory card of the card tests, a folder of the build they fill per case;
# J: is a slot without a card, so it must stay unmapped.
map_card_drive() {
  local card
  card="$(dirname "$bindir")/card-drive"
  mkdir -p "$card"
  ln -sfn "$card" "$prefix/dosdevices/k:"
  rm -f "$prefix/dosdevices/j:"
}

map_card_drive
