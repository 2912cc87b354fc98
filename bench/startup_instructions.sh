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
# shellcheck source=bench/private_display.sh
source "$(dirname "$0")/private_display.sh"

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
