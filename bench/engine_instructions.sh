#!/usr/bin/env bash
# Instructions per keyboard entry (calculation and both code displays) under callgrind, per line
# format: the count of 2000 entries less that of 1000, over 1000. Stable on a shared machine.
# Usage: bench/engine_instructions.sh [build-dir]
set -euo pipefail
build=${1:-build}
prog=$build/bench/keyboard_entry_count
count() {
  valgrind --tool=callgrind --callgrind-out-file=/dev/null "$prog" "$1" "$2" 2>&1 |
    sed -n 's/.*Collected : \([0-9]*\).*/\1/p'
}
for format in 1 2 3; do
  a=$(count 1000 "$format")
  b=$(count 2000 "$format")
  echo "format $format: $(((b - a) / 1000)) instructions per keyboard entry"
done
