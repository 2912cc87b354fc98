#!/usr/bin/env bash
# Start-up of both tools beside a bare Qt Widgets window: time from the start of the process to
# the main window's first paint, and peak resident memory. The bare window, Nordaq and Velmor
# start in turn, round by round, after one start of each that is not counted (it warms the
# disk and font caches); the medians and the tools' ratios to the bare window are printed.
# Prints figures; never fails on them. Needs an X display: without DISPLAY it starts a private
# Xvfb and ends it on the way out.
# Usage: bench/startup_ratio.sh [build-dir] [rounds]
set -euo pipefail
build=${1:-build}
rounds=${2:-20}
launch=$build/bench/startup_launch
for program in "$launch" "$build/bench/startup_bare" "$build/bench/startup_nordaq" "$build/bench/startup_velmor"; do
  [ -x "$program" ] || { echo "missing $program: build the startup_* targets of bench/" >&2; exit 1; }
done
work=$(mktemp -d)
# shellcheck source=bench/private_display.sh
source "$(dirname "$0")/private_display.sh"

names=(bare nordaq velmor)
declare -A ms kb cpu
for ((r = 0; r <= rounds; r++)); do
  for name in "${names[@]}"; do
    read -r t m c < <("$launch" "$build/bench/startup_$name")
    if ((r > 0)); then
      ms[$name]+="$t "
      kb[$name]+="$m "
      cpu[$name]+="$c "
    fi
  done
done
median() { tr ' ' '\n' <<< "$1" | grep . | sort -g | awk '{ a[NR] = $1 } END { print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2 }'; }

echo "machine: $(nproc) processors, load average $(cut -d' ' -f1-3 /proc/loadavg); display $DISPLAY; median of $rounds rounds"
bare_ms=$(median "${ms[bare]}")
bare_kb=$(median "${kb[bare]}")
bare_cpu=$(median "${cpu[bare]}")
for name in "${names[@]}"; do
  t=$(median "${ms[$name]}")
  m=$(median "${kb[$name]}")
  c=$(median "${cpu[$name]}")
  awk -v n="$name" -v t="$t" -v m="$m" -v c="$c" -v bt="$bare_ms" -v bm="$bare_kb" -v bc="$bare_cpu" 'BEGIN {
    printf "%-7s first paint %6.1f ms %5.2f x bare   peak memory %5.1f MB %5.2f x bare   CPU %6.1f ms %5.2f x bare\n",
      n, t, t / bt, m / 1024, m / bm, c, c / bc }'
done
