#!/usr/bin/env bash
# Figures for the GIS commands of the real meshcode program: cells per second of cover --level=3
# over 20–46° N, 122–154° E (written to /dev/null), and rows per second of count --level=3
# --decimal on three million random positions. Prints figures; never fails on them.
# Usage: bench/meshcode_gis_bench.sh [path/to/meshcode]
set -euo pipefail
meshcode=${1:-build/apps/meshcode/meshcode}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# run LABEL UNITS COUNT -- ARGS...: wall and CPU seconds of one run, and COUNT units per second.
run() {
  local label=$1 units=$2 count=$3
  shift 4
  local start end user=0 sys=0 rss=0
  start=$(date +%s.%N)
  if [ -x /usr/bin/time ]; then
    /usr/bin/time -f "%U %S %M" -o "$work/time" "$meshcode" "$@" > /dev/null || true
    read -r user sys rss < "$work/time"
  else
    "$meshcode" "$@" > /dev/null || true
  fi
  end=$(date +%s.%N)
  awk -v l="$label" -v un="$units" -v n="$count" -v b="$start" -v e="$end" -v u="$user" -v s="$sys" -v r="$rss" \
    'BEGIN { w = e - b; c = u + s; if (c <= 0) c = w
             printf "%s: %.3f s wall, %.3f s CPU, %.0f %s/s wall, %.0f %s per CPU second, peak RSS %.1f MB\n",
                    l, w, c, n / w, un, n / c, un, r / 1024 }'
}

echo "machine: $(nproc) processors, load average $(cut -d' ' -f1-3 /proc/loadavg)"

cells=$("$meshcode" cover --level=3 --bbox=20,122,46,154 | wc -l)
for _ in 1 2 3; do
  run "cover --level=3 20-46N 122-154E ($cells cells)" cells "$cells" -- cover --level=3 --bbox=20,122,46,154
done

# Three million positions over Japan with six decimals, and a numeric column: the same every time.
# The generator's products stay below 2^53, where awk's numbers are exact (a larger multiplier
# would lose digits and repeat after a few thousand positions).
awk 'BEGIN {
  s = 20240611
  for (i = 0; i < 3000000; i++) {
    s = (s * 16807) % 2147483647; lat = 24000000 + s % 22000000
    s = (s * 16807) % 2147483647; lon = 123000000 + s % 23000000
    printf "%d.%06d,%d.%06d,%d\n", lat / 1000000, lat % 1000000, lon / 1000000, lon % 1000000, s % 100
  }
}' > "$work/points.csv"
for _ in 1 2 3; do
  run "count --level=3 --decimal, 3M rows" rows 3000000 -- count --level=3 --decimal "$work/points.csv"
done
run "count --level=3 --decimal --sum=3, 3M rows" rows 3000000 -- count --level=3 --decimal --sum=3 "$work/points.csv"
