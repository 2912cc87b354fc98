#!/usr/bin/env bash
# meshcode convert beside the minimal reference program (meshcode_reference): the reference's
# output is first compared with meshcode's byte for byte, then both run in turn, round by round,
# and the medians of their CPU times give the ratios. Prints figures; never fails on them.
# Usage: bench/meshcode_ratio.sh [build-dir] [rows] [rounds]
set -euo pipefail
build=${1:-build}
rows=${2:-1000000}
rounds=${3:-5}
meshcode=$build/apps/meshcode/meshcode
reference=$build/bench/meshcode_reference
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The same positions over Japan as decimal degrees and in the window's notation, with whole-metre
# elevations (every tenth row without one).
awk -v n="$rows" -v dec="$work/dec.csv" -v dms="$work/dms.csv" 'BEGIN {
  s = 20240611
  for (i = 0; i < n; i++) {
    s = (s * 69069 + 1) % 4294967296; lat = 7200000 + s % 9360000
    s = (s * 69069 + 1) % 4294967296; lon = 43920000 + s % 11520000
    s = (s * 69069 + 1) % 4294967296; e = (i % 10 == 9) ? "" : s % 3800
    printf "%d.%06d,%d.%06d,%s\n", int(lat / 360000), int(lat % 360000 * 100 / 36), \
      int(lon / 360000), int(lon % 360000 * 100 / 36), e > dec
    printf "%02d°%02d'"'"'%02d.%02d\",%03d°%02d'"'"'%02d.%02d\",%s\n", \
      int(lat / 360000), int(lat % 360000 / 6000), int(lat % 6000 / 100), lat % 100, \
      int(lon / 360000), int(lon % 360000 / 6000), int(lon % 6000 / 100), lon % 100, e > dms
  }
}'

"$reference" "$work/dec.csv" > "$work/ref.out"
"$meshcode" convert --decimal --jis --elv=3 --threads=1 --no-progress "$work/dec.csv" > "$work/mc.out"
if cmp -s "$work/ref.out" "$work/mc.out"; then
  echo "reference and meshcode --decimal --jis: identical output ($(wc -c < "$work/ref.out") bytes)"
else
  echo "reference and meshcode --decimal --jis differ: the ratios below compare unlike work"
fi

cpu() { # CPU seconds of one run
  /usr/bin/time -f "%U %S" -o "$work/time" "$@" > /dev/null
  awk '{ print $1 + $2 }' "$work/time"
}
declare -A times
names=(reference decimal-jis decimal-window dms-window dms-jis)
for ((r = 0; r < rounds; r++)); do
  times[reference]+="$(cpu "$reference" "$work/dec.csv") "
  times[decimal-jis]+="$(cpu "$meshcode" convert --decimal --jis --elv=3 --threads=1 --no-progress "$work/dec.csv") "
  times[decimal-window]+="$(cpu "$meshcode" convert --decimal --elv=3 --threads=1 --no-progress "$work/dec.csv") "
  times[dms-window]+="$(cpu "$meshcode" convert --elv=3 --threads=1 --no-progress "$work/dms.csv") "
  times[dms-jis]+="$(cpu "$meshcode" convert --jis --elv=3 --threads=1 --no-progress "$work/dms.csv") "
done
median() { tr ' ' '\n' <<< "$1" | grep . | sort -g | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'; }
ref=$(median "${times[reference]}")
echo "machine: $(nproc) processors, load average $(cut -d' ' -f1-3 /proc/loadavg); $rows rows, median of $rounds"
for name in "${names[@]}"; do
  t=$(median "${times[$name]}")
  awk -v n="$name" -v t="$t" -v r="$ref" -v rows="$rows" \
    'BEGIN { printf "%-15s %6.2f s CPU  %5.0f ns a row  %5.2f x the reference\n", n, t, t * 1e9 / rows, (r > 0 ? t / r : 0) }'
done
