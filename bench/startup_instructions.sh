#!/usr/bin/env bash
# Start-up of both tools beside a bare Qt Widgets window, counted in instructions under callgrind
# (from the start of the process until it quits at its first paint), which a busy machine does
# not disturb as it does startup_ratio.sh's times. Beside each count, the number of times the
# font configuration sorted its whole list of faces (FcFontSort, seen through FC_DEBUG), the
# cost a font request pays when its family is missing from Qt's font database or names
# fallbacks of its own. Prints figures; never fails on them. Needs an X display: without DISPLAY
# it starts a private Xvfb and ends it on the way out.
# Usage: bench/startup_instructions.sh [build-dir]
set -euo pipefail
build=${1:-build}
for program in "$build/bench/startup_bare" "$build/bench/startup_nordaq" "$build/bench/startup_velmor"; do
  [ -x "$program" ] || { echo "missing $program: build the startup_* targets of bench/" >&2; exit 1; }
done
work=$(mktemp -d)
xvfb=
trap '[ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null; rm -rf "$work"' EXIT

if [ -z "${DISPLAY:-}" ]; then
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
  xvfb=$!
  for _ in $(seq 300); do
    [ -s "$work/display" ] && break
    kill -0 "$xvfb" 2>/dev/null || { cat "$work/xvfb.log" >&2; exit 1; }
    sleep 0.1
  done
  [ -s "$work/display" ] || { echo "Xvfb did not start within 30 s" >&2; exit 1; }
  export DISPLAY=:$(head -n 1 "$work/display")
fi
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$work}
unset QT_QPA_PLATFORM

# Qt forks a helper that callgrind follows up to its exec and counts apart: the program's own
# count is the largest.
count() {
  valgrind --tool=callgrind --callgrind-out-file=/dev/null "$1" 2>&1 >/dev/null |
    sed -n 's/.*Collected : \([0-9]*\).*/\1/p' | sort -n | tail -n 1
}
# fontconfig writes its debugging lines on stdout, where the program writes its paint time.
sorts() { FC_DEBUG=1 "$1" 2>/dev/null | grep -c '^Sort Pattern' || true; }

bare=$(count "$build/bench/startup_bare")
for name in bare nordaq velmor; do
  n=$(count "$build/bench/startup_$name")
  s=$(sorts "$build/bench/startup_$name")
  awk -v n="$name" -v i="$n" -v b="$bare" -v s="$s" 'BEGIN {
    printf "%-7s %6.1f M instructions %5.2f x bare   %3d fallback sorts\n", n, i / 1e6, i / b, s }'
done
