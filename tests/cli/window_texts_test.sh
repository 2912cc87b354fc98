#!/usr/bin/env bash
# The windows' texts did not move when strict codes became convert's default: --window-texts on a
# million generated positions (scripts/snapshot's inputs, from a fixed seed) writes, byte for byte,
# what convert wrote by default before; the hashes below are of that output. --position-texts is
# what --jis wrote then.
# Usage: window_texts_test.sh MESHCODE WORKDIR
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
meshcode=$1
work=$2
mkdir -p "$work"
/usr/bin/python3 "$root/scripts/snapshot_positions.py" 1000000 "$work"
failures=0
# check HASH STATUS INPUT OPTION...
check() {
  local want=$1 status=$2 input=$3
  shift 3
  local got rc=0
  "$meshcode" convert --threads=2 --no-progress --quiet "$@" "$work/$input" >"$work/out" || rc=$?
  got=$(sha256sum <"$work/out" | cut -d' ' -f1)
  if [ "$got" != "$want" ] || [ "$rc" != "$status" ]; then
    echo "FAIL convert $* $input: status $rc (want $status), sha256 $got (want $want)" >&2
    failures=$((failures + 1))
  fi
}
mixed=(-H --lat=lat --lon=lon --elv=elv)
check eb9c531289d35bf0444b2d48d7b66949bd6e6d9f2e9f87bd43c5a605c29f24ee 1 mixed.csv "${mixed[@]}" --window-texts
check 6e8b61d4ade5b108159279512852a6492457e07cf5ba7a90ddaf70a53fbcaed4 1 decimal.csv --window-texts
check d9f52768ed683be7fea2789bc2169fbf5f106bc49f716d424f3837116d812b57 1 mixed.csv "${mixed[@]}" --window-texts --decimal
check b2cfc1742783b32c65b061292ffc4379aa582ae17eda5302ac879608e526e242 1 mixed.csv "${mixed[@]}" --window-texts \
  --tokyo --line-format=dd.mmss --no-line-elevation
check 2b3834043327f43dcb8b4f365a33339ee57c2ef6838c1e77f33a4193b984ac9c 1 mixed.csv "${mixed[@]}" --position-texts
rm -f "$work"/*.csv "$work/out"
[ "$failures" = 0 ] && echo "the windows' texts are byte for byte as before"
exit "$failures"
