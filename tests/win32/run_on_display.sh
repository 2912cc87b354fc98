#!/usr/bin/env bash
# Runs a command that shows native windows under wine on the X display in DISPLAY, after setting
# the fonts up in the prefix's own registry: the designed Japanese faces mapped to the installed
# IPA fonts (wine's font replacements), Arial to its metric twin, and the IPA P Gothic linked
# behind wine's own dialog faces, so that message boxes show Japanese as a Japanese Windows does.
# Without DISPLAY the test skips (77), unless MESH_E2E_REQUIRED=1 makes that a failure.
#   run_on_display.sh WINE64 COMMAND...
set -euo pipefail
wine64=$1
shift

if [ -z "${DISPLAY:-}" ]; then
  if [ "${MESH_E2E_REQUIRED:-0}" = 1 ]; then
    echo "FAIL: no X display (DISPLAY is unset); wine needs one for the windows" >&2
    exit 1
  fi
  echo "skipped: no X display (DISPLAY is unset)"
  exit 77
fi
if command -v xdotool >/dev/null; then
  xdotool getmouselocation >/dev/null 2>&1 || { echo "FAIL: cannot reach the X display $DISPLAY" >&2; exit 1; }
fi
[ -n "${WINEPREFIX:-}" ] || { echo "FAIL: WINEPREFIX is unset (scripts/test-windows sets it)" >&2; exit 1; }

add() { # key value type data
  "$wine64" reg add "$1" /v "$2" /t "$3" /d "$4" /f >/dev/null 2>&1 ||
    { echo "FAIL: cannot write $1\\$2 into the registry of $WINEPREFIX" >&2; exit 1; }
}
while IFS='|' read -r face installed; do
  add 'HKCU\Software\Wine\Fonts\Replacements' "$face" REG_SZ "$installed"
done <<'FACES'
ＭＳ Ｐゴシック|IPAPGothic
ＭＳ ゴシック|IPAGothic
Arial|Liberation Sans
Arial Unicode MS|Liberation Sans
FACES
for face in Tahoma "MS Shell Dlg" "MS Shell Dlg 2" "Microsoft Sans Serif"; do
  add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontLink\SystemLink' "$face" REG_MULTI_SZ \
    'ipagp.ttf,IPAPGothic'
done

exec "$@"
