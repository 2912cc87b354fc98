#!/usr/bin/env bash
# Figures for the real meshcode program on real files: rows per second and peak memory for
# one million rows and for three million (the memory stays flat). Prints figures; never fails
# on them. Usage: bench/meshcode_file_bench.sh [path/to/meshcode] [extra convert options...]
set -euo pipefail
meshcode=${1:-build/apps/meshcode/meshcode}
shift || true
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Positions over Japan in the window's notation, with an elevation: the same rows every time.
make_rows() {
  awk -v n="$1" 'BEGIN {
    s = 20240611
    for (i = 0; i < n; i++) {
      s = (s * 69069 + 1) % 4294967296; lat = 7200000 + s % 9360000
      s = (s * 69069 + 1) % 4294967296; lon = 43920000 + s % 11520000
      printf "%02d°%02d'"'"'%02d.%02d\",%03d°%02d'"'"'%02d.%02d\",%d\n", \
        int(lat / 360000), int(lat % 360000 / 6000), int(lat % 6000 / 100), lat % 100, \
        int(lon / 360000), int(lon % 360000 / 6000), int(lon % 6000 / 100), lon % 100, s % 3800
    }
  }' > "$2"
}

echo "machine: $(nproc) processors, load average $(cut -d' ' -f1-3 /proc/loadavg)"
for millions in 1 3; do
  file=$work/rows$millions.csv
  make_rows $((millions * 1000000)) "$file"
  for threads in 1 0; do
    args=(convert --elv=3 --no-progress "$@")
    [ "$threads" != 0 ] && args+=(--threads="$threads")
    start=$(date +%s.%N)
    if [ -x /usr/bin/time ]; then
      /usr/bin/time -f "%U %S %M" -o "$work/time" "$meshcode" "${args[@]}" "$file" > "$work/out.csv" || true
      read -r user sys rss < "$work/time"
    else
      "$meshcode" "${args[@]}" "$file" > "$work/out.csv" || true
      user=0 sys=0 rss=0
    fi
    end=$(date +%s.%N)
    rows=$(wc -l < "$work/out.csv")
    awk -v m="$millions" -v t="$threads" -v b="$start" -v e="$end" -v u="$user" -v s="$sys" -v r="$rss" -v n="$rows" \
      'BEGIN { w = e - b; printf "%dM rows, threads %s: %.2f s wall, %.2f s CPU, %.0f rows/s wall, %.0f rows/s per CPU second, peak RSS %.1f MB, %d rows out\n",
               m, (t == 0 ? "per processor" : t), w, u + s, n / w, n / (u + s), r / 1024, n }'
  done
done

# Shift_JIS input: clean, and full of bytes that are no character (each is kept as it came and
# read as a replacement character). The two should take about the same time per megabyte.
awk 'BEGIN { for (i = 0; i < 100000; i++) printf "\x92\x6e\x93\x5f%06d,35.5,139.5\n", i }' > "$work/clean.csv"
awk 'BEGIN { for (i = 0; i < 100000; i++) printf "\x80\xfd\x80\xfd\x80\xfd\x80\xfd\x80\xfd,35.5,139.5\n" }' > "$work/bad.csv"
for kind in clean bad; do
  file=$work/$kind.csv
  start=$(date +%s.%N)
  "$meshcode" convert --decimal --lat=2 --lon=3 --no-progress "$file" > "$work/out.csv" 2>/dev/null || true
  end=$(date +%s.%N)
  awk -v k="$kind" -v b="$start" -v e="$end" -v s="$(stat -c %s "$file")" \
    'BEGIN { printf "Shift_JIS %s, %.1f MB: %.2f s wall, %.1f MB/s\n", k, s / 1e6, e - b, s / 1e6 / (e - b) }'
done
