#!/usr/bin/env bash
# Figures for the GIS commands of the real meshcode program: cells per second of cover --level=3
# over 20–46° N, 122–154° E (written to /dev/null) in each --mode, of rings and disks, of
# compact, uncompact and dissolve on a first-level cell's eighth cells and of cell --area, and
# rows per second of count --level=3 --decimal on three million random positions, and the memory
# a polygon cover takes per vertex (a GeoJSON circle of a million vertices at the 1/8 mesh, its
# peak RSS less that of a 4-vertex square's), and the peak RSS of convert --format=geojson on the
# three million positions. Prints figures; never fails on them.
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
    /usr/bin/time -f "%U %S %M" -o "$work/time" "$meshcode" "$@" < "${run_input:-/dev/null}" > /dev/null || true
    read -r user sys rss < "$work/time"
  else
    "$meshcode" "$@" < "${run_input:-/dev/null}" > /dev/null || true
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

# The cover modes beside it: a cell's centre, or the whole cell, against the same box.
for mode in centre inside; do
  run "cover --level=3 --mode=$mode 20-46N 122-154E" cells "$cells" -- cover --level=3 --mode=$mode --bbox=20,122,46,154
done
# Rings and disks of a thousand steps (8,000 and 4,004,000 cells).
run "neighbours --ring --distance=1000" cells 8000 -- neighbours --ring --distance=1000 53394611
run "neighbours --distance=1000" cells 4004000 -- neighbours --distance=1000 53394611

# A first-level cell at the eighth level less every third cell (holes everywhere), compacted,
# uncompacted and dissolved; then the whole cell compacted to one code.
"$meshcode" cover --level=6 --bbox=35.3333334,139,35.9999999,139.9999999 | awk 'NR % 3 != 0' > "$work/eighths.txt"
eighths=$(wc -l < "$work/eighths.txt")
run_input="$work/eighths.txt" run "compact ($eighths eighth cells with holes)" cells "$eighths" -- compact
"$meshcode" compact < "$work/eighths.txt" > "$work/compacted.txt"
run_input="$work/compacted.txt" run "uncompact --level=6 (back to $eighths cells)" cells "$eighths" -- uncompact --level=6
run_input="$work/eighths.txt" run "dissolve ($eighths eighth cells with holes)" cells "$eighths" -- dissolve
"$meshcode" children --level=6 5339 > "$work/whole.txt"
run_input="$work/whole.txt" run "compact (the 409,600 eighth cells of 5339)" cells 409600 -- compact
run_input="$work/whole.txt" run "dissolve (the 409,600 eighth cells of 5339)" cells 409600 -- dissolve
"$meshcode" cover --level=3 --bbox=35.3333334,139,35.9999999,139.9999999 > "$work/thirds.txt"
run_input="$work/thirds.txt" run "cell --area (6,400 third-level cells)" cells 6400 -- cell --area --csv -

# A circle of 0.3° around 35.5 N 139.5 E with a million vertices of ten decimals, and a square.
awk 'BEGIN {
  n = 1000000; printf "{\"type\":\"Polygon\",\"coordinates\":[["
  for (k = 0; k <= n; k++) {
    a = 2 * 3.141592653589793 * (k % n) / n
    printf "%s[%.10f,%.10f]", (k ? "," : ""), 139.5 + 0.3 * cos(a), 35.5 + 0.3 * sin(a)
  }
  print "]]}"
}' > "$work/circle.json"
echo '{"type":"Polygon","coordinates":[[[139.2,35.2],[139.8,35.2],[139.8,35.8],[139.2,35.8],[139.2,35.2]]]}' \
  > "$work/square.json"
if [ -x /usr/bin/time ]; then
  peak() { /usr/bin/time -f "%M" -o "$work/rss" "$meshcode" cover --level=6 --geojson="$1" > /dev/null; cat "$work/rss"; }
  circle=$(peak "$work/circle.json")
  square=$(peak "$work/square.json")
  awk -v c="$circle" -v s="$square" -v b="$(stat -c %s "$work/circle.json")" 'BEGIN {
    printf "cover --geojson, a circle of 1,000,000 vertices (%.0f MB of text): %.0f bytes a vertex at the peak (the text itself %.0f)\n",
           b / 1048576, (c - s) * 1024 / 1000000, b / 1000000 }'
fi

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
# GeoJSON of the three million positions: the features wait on disk for their columns' types.
if [ -x /usr/bin/time ]; then
  /usr/bin/time -f "%M" -o "$work/rss" "$meshcode" convert --format=geojson --no-progress "$work/points.csv" > "$work/points.json"
  awk -v r="$(cat "$work/rss")" -v b="$(stat -c %s "$work/points.json")" 'BEGIN {
    printf "convert --format=geojson, 3M rows (%.0f MB written): peak RSS %.1f MB\n", b / 1048576, r / 1024 }'
fi
