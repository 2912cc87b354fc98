#!/usr/bin/env bash
# Compiles a tool's Windows resource script with the MinGW resource compiler as the MinGW build
# does, decompiles the result and checks what it holds.
#   resource_script_test.sh TOOL.rc ICON_DIR EXPECTATION...
# An expectation is a line the decompiled script must contain, or, after "!", one it must not.
# Exits 77 (skipped) when the resource compiler or a C preprocessor is missing.
set -euo pipefail
rc=$1 icons=$2
shift 2
windres=x86_64-w64-mingw32-windres
command -v "$windres" >/dev/null || { echo "SKIP: $windres is not installed"; exit 77; }
# Debian's MinGW binutils come without a MinGW compiler; the host's preprocessor reads our
# scripts, which need no SDK header.
command -v cpp >/dev/null || { echo "SKIP: no C preprocessor"; exit 77; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
compile() {
  "$windres" --preprocessor=cpp --preprocessor-arg=-DRC_INVOKED -DMESH_EMBED_MANIFEST \
    -I "$icons" -I "$(dirname "$rc")" -i "$rc" "$@"
}
compile -O coff -o "$work/resources.o"
compile -O res -o "$work/resources.res"
"$windres" -J res -O rc -i "$work/resources.res" -o "$work/decompiled.rc"

failed=0
for expected in "$@"; do
  if [[ $expected == '!'* ]]; then
    if grep -qF -- "${expected#!}" "$work/decompiled.rc"; then
      echo "unexpected: ${expected#!}"
      failed=1
    fi
  elif ! grep -qF -- "$expected" "$work/decompiled.rc"; then
    echo "missing: $expected"
    failed=1
  fi
done
if [ "$failed" -ne 0 ]; then
  echo "--- decompiled $(basename "$rc") ---"
  grep -vE '^ *(0x|[0-9]+,)' "$work/decompiled.rc"
fi
exit "$failed"
