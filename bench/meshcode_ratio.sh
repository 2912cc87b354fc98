#!/usr/bin/env bash
# meshcode convert beside the floor (meshcode_floor), a minimal program that writes the bytes of
# `convert --position-texts` for plain decimal rows: the floor's output is first compared with
# meshcode's byte for byte, then both run in turn, round by round, and the medians of their CPU
# times give the ratios. The other modes are timed on the same positions for comparison (marked
# positions in the window's notation for the last two). Prints figures; never fails on them.
# Usage: bench/meshcode_ratio.sh [build-dir] [rows] [rounds]
set -euo pipefail
build=${1:-build}
rows=${2:-1000000}
rounds=${3:-5}
meshcode=$build/apps/meshcode/meshcode
floor=$build/bench/meshcode_floor
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Positions over Japan (30° to 45° N, 130° to 145° E) as "latitude,longitude" with six decimals,
# and the same positions cut to hundredths of a second in the window's notation.
awk -v n="$rows" -v dec="$work/dec.csv" -v dms="$work/dms.csv" 'BEGIN {
  s = 20240611
  for (i = 0; i < n; i++) {
    s = (s * 69069 + 1) % 4294967296; lat = 30000000 + s % 15000000
    s = (s * 69069 + 1) % 4294967296; lon = 130000000 + s % 15000000
    printf "%d.%06d,%d.%06d\n", int(lat / 1000000), lat % 1000000, int(lon / 1000000), lon % 1000000 > dec
    h = int(lat * 9 / 25); g = int(lon * 9 / 25) # floor(degrees × 360000)
    printf "%02d°%02d'"'"'%02d.%02d\",%03d°%02d'"'"'%02d.%02d\"\n", \
      int(h / 360000), int(h % 360000 / 6000), int(h % 6000 / 100), h % 100, \
      int(g / 360000), int(g % 360000 / 6000), int(g % 6000 / 100), g % 100 > dms
  }
}'

"$floor" "$work/dec.csv" "$work/floor.out"
"$meshcode" convert --position-texts --threads=1 --no-progress -o "$work/mc.out" "$work/dec.csv"
if cmp -s "$work/floor.out" "$work/mc.out"; then
  echo "floor and meshcode --position-texts: identical output ($(wc -c < "$work/floor.out") bytes)"
else
  echo "floor and meshcode --position-texts differ: the ratios below compare unlike work"
fi

cpu() { # CPU seconds of one run, to the millisecond (the floor takes a few dozen)
  local TIMEFORMAT='%3U %3S'
  { time "$@" > /dev/null 2> /dev/null; } 2> "$work/time"
  awk '{ print $1 + $2 }' "$work/time"
}
declare -A times
names=(floor decimal-jis decimal-codes decimal-window dms-window dms-jis)
for ((r = 0; r < rounds; r++)); do
  times[floor]+="$(cpu "$floor" "$work/dec.csv") "
  times[decimal-jis]+="$(cpu "$meshcode" convert --position-texts --threads=1 --no-progress "$work/dec.csv") "
  times[decimal-codes]+="$(cpu "$meshcode" convert --threads=1 --no-progress "$work/dec.csv") "
  times[decimal-window]+="$(cpu "$meshcode" convert --window-texts --decimal --threads=1 --no-progress "$work/dec.csv") "
  times[dms-window]+="$(cpu "$meshcode" convert --window-texts --threads=1 --no-progress "$work/dms.csv") "
  times[dms-jis]+="$(cpu "$meshcode" convert --position-texts --threads=1 --no-progress "$work/dms.csv") "
done
median() { tr ' ' '\n' <<< "$1" | grep . | sort -g | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'; }
base=$(median "${times[floor]}")
echo "machine: $(nproc) processors, load average $(cut -d' ' -f1-3 /proc/loadavg); $rows rows, median of $rounds"
for name in "${names[@]}"; do
  t=$(median "${times[$name]}")
  awk -v n="$name" -v t="$t" -v f="$base" -v rows="$rows" \
    'BEGIN { printf "%-15s %6.3f s CPU  %5.0f ns a row  %5.2f x the floor\n", n, t, t * 1e9 / rows, (f > 0 ? t / f : 0) }'
done
