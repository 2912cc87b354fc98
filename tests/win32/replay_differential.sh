#!/usr/bin/env bash
# The Windows replay (native window, real clipboard, under wine) against the Qt replay on the
# generated scenarios of tests/replay/generate.py: both must write the same lines byte for byte.
#   replay_differential.sh WINE64 WIN32_REPLAY.exe [STRIDE]
# STRIDE n takes every n-th of the 20,000 scenarios (1, the default: all of them), and first
# checks that the subset still holds every combination of tool, decimal separator and button
# that the whole set holds, and each kind of clipboard (a text, an empty one, one held open).
# The Qt replay is MESH_QT_REPLAY (scripts/test-windows builds it in the native build folder).
set -euo pipefail
wine64=$1 win32_replay=$2 stride=${3:-1}
here=$(cd "$(dirname "$0")" && pwd)
qt_replay=${MESH_QT_REPLAY:-}
[ -x "$qt_replay" ] || { echo "FAIL: MESH_QT_REPLAY ('$qt_replay') is not the Qt replay tool" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 "$here/../replay/generate.py" 20000 >"$work/all.jsonl"
python3 - "$work/all.jsonl" "$stride" >"$work/scenarios.jsonl" <<'PY'
import json, sys
lines = open(sys.argv[1], encoding="utf-8").read().splitlines()
stride = int(sys.argv[2])
chosen = lines[::stride]
def kinds(subset):
    seen = set()
    for line in subset:
        s = json.loads(line)
        for step in s["steps"]:
            seen.add((s["edition"], s["decsep"], step.get("click")))
            if "clip" in step:
                clip = step["clip"]
                seen.add((s["edition"], "held" if clip is None else "empty" if clip == "" else "text"))
    return seen
missing = kinds(lines) - kinds(chosen)
if missing:
    sys.exit("FAIL: every %d-th scenario misses %s" % (stride, sorted(map(str, missing))))
sys.stdout.write("\n".join(chosen) + "\n")
PY
count=$(wc -l <"$work/scenarios.jsonl")

start=$SECONDS
QT_QPA_PLATFORM=offscreen "$qt_replay" <"$work/scenarios.jsonl" >"$work/qt.jsonl"
qt_seconds=$((SECONDS - start))
start=$SECONDS
"$wine64" "$win32_replay" <"$work/scenarios.jsonl" >"$work/win32.jsonl"
win32_seconds=$((SECONDS - start))

if ! cmp -s "$work/qt.jsonl" "$work/win32.jsonl"; then
  line=$(cmp "$work/qt.jsonl" "$work/win32.jsonl" | sed -n 's/.* line \([0-9]*\).*/\1/p')
  line=${line:-1}
  echo "FAIL: the Windows replay differs from the Qt replay at scenario $line of $count:" >&2
  sed -n "${line}p" "$work/scenarios.jsonl" >&2
  echo "--- Qt:" >&2
  sed -n "${line}p" "$work/qt.jsonl" >&2
  echo "--- Windows:" >&2
  sed -n "${line}p" "$work/win32.jsonl" >&2
  exit 1
fi
echo "ok: $count scenarios, the same output (Qt replay ${qt_seconds} s, Windows replay under wine ${win32_seconds} s)"
