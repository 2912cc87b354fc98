#!/usr/bin/env bash
# The zip for Windows users: exactly both programs and the Japanese read-me; each program a
# 64-bit Windows GUI program that needs no DLL beyond those every Windows 10/11 has (the
# compiler's run-time libraries are linked in), with its icon, version information and manifest.
#   zip_test.sh ZIP OBJDUMP
set -euo pipefail
zip=$(realpath "$1") objdump=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

[ -s "$zip" ] || fail "no zip at $zip"
entries=$(cmake -E tar tf "$zip" | sort | tr '\n' ' ')
[ "$entries" = "README-ja.txt nordaq.exe velmor.exe " ] || fail "the zip holds: $entries"
(cd "$work" && cmake -E tar xf "$zip")

system_dlls=" ADVAPI32.dll COMCTL32.dll GDI32.dll KERNEL32.dll msvcrt.dll USER32.dll SHELL32.dll ole32.dll IMM32.dll "
for tool in nordaq velmor; do
  exe=$work/$tool.exe
  headers=$("$objdump" -p "$exe")
  grep -q '^Magic.*20b' <<<"$headers" || fail "$tool.exe is not a 64-bit (PE32+) program"
  grep -Eq '^Subsystem[[:space:]]+0*2[[:space:]]' <<<"$headers" || fail "$tool.exe is not a GUI program"
  while read -r dll; do
    [[ "$system_dlls" == *" $dll "* ]] || fail "$tool.exe needs $dll, which Windows does not have"
  done < <(sed -n 's/^[[:space:]]*DLL Name: //p' <<<"$headers")
  resources=$("$objdump" -h "$exe" | grep -c '\.rsrc' || true)
  [ "$resources" -ge 1 ] || fail "$tool.exe has no resources (icon, version, manifest)"
  grep -aq 'Microsoft.Windows.Common-Controls' "$exe" || fail "$tool.exe has no manifest asking for common controls 6"
  echo "ok: $tool.exe: 64-bit GUI program, DLLs: $(sed -n 's/^[[:space:]]*DLL Name: //p' <<<"$headers" | tr '\n' ' ')"
done
head -c 3 "$work/README-ja.txt" | cmp -s - <(printf '\xef\xbb\xbf') || fail "README-ja.txt does not start with a UTF-8 byte order mark"
grep -q 'nordaq.exe' "$work/README-ja.txt" && grep -q '使い方' "$work/README-ja.txt" || fail "README-ja.txt does not say how to use the programs"
echo "ok: the zip holds both programs and README-ja.txt"
