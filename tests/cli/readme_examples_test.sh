#!/usr/bin/env bash
# Runs every meshcode example of README.md and the manual as a user would type it, in a folder
# holding files of the names the examples use; each must end with exit status 0, and a "# " line
# that follows an example must be in what it wrote (its standard output, or the file it wrote to
# with ">").
# Usage: readme_examples_test.sh MESHCODE WORKDIR PAGE... (a folder stands for its .md files)
set -euo pipefail
meshcode=$1
work=$2
shift 2
pages=()
for page in "$@"; do
  if [ -d "$page" ]; then
    for md in "$page"/*.md; do pages+=("$(realpath "$md")"); done
  else
    pages+=("$(realpath "$page")")
  fi
done
rm -rf "$work"
mkdir -p "$work/bin"
ln -s "$(cd "$(dirname "$meshcode")" && pwd)/$(basename "$meshcode")" "$work/bin/meshcode"
cd "$work"

# The files the examples name, small and good.
printf '施設名,緯度,経度,人数\n東京駅,35.681236,139.767125,"1,327"\n只見,37°12'"'"'25.52",139°25'"'"'51.02",12\n' >facilities.csv
printf 'lat,lon\n35.681236,139.767125\n35.5,139.75\n' >gps.csv
printf '地点,緯度,経度,標高\n只見,37°12'"'"'25.52",139°25'"'"'51.02",1137\n' >points.csv
printf '53394611\n5339461123\n' >codes.txt
square='[[139.70,35.62],[139.78,35.62],[139.78,35.68],[139.70,35.68],[139.70,35.62]]'
printf '{"type":"Polygon","coordinates":[%s]}\n' "$square" >city.geojson
printf '{"type":"Feature","properties":{"name":"町"},"geometry":{"type":"Polygon","coordinates":[%s]}}\n' \
  "$square" >town.geojson
printf '{"type":"FeatureCollection","features":[{"type":"Feature","properties":{"name":"東区"},"geometry":{"type":"Polygon","coordinates":[%s]}},{"type":"Feature","properties":{"name":"西区"},"geometry":{"type":"Polygon","coordinates":[[[139.6,35.6],[139.7,35.6],[139.7,35.7],[139.6,35.6]]]}}]}\n' \
  "$square" >wards.geojson

failures=0
examples=0
command=""
output=""
# The examples: lines of the plain code blocks (not text, sql or python) that begin with
# "meshcode ", and the "# " lines after them.
while IFS= read -r line; do
  if [[ $line == "meshcode "* ]]; then
    command=${line%%  #*} # a comment after two spaces explains, and is no part of the command
    command=${command%"${command##*[! ]}"}
    examples=$((examples + 1))
    if ! output=$(PATH="$work/bin:$PATH" bash -c "$command" 2>"$work/err"); then
      echo "FAIL $command: exit status $?: $(cat "$work/err")" >&2
      failures=$((failures + 1))
    fi
    if [[ $command == *" > "* ]]; then
      output=$(cat "${command##* > }")
    fi
  elif [[ $line == "# "* && -n $command ]]; then
    if [[ $output != *"${line#\# }"* ]]; then
      echo "FAIL $command: \"${line#\# }\" is not in what it wrote:" >&2
      echo "$output" >&2
      failures=$((failures + 1))
    fi
  else
    command=""
  fi
done < <(awk 'FNR == 1 { fence = block = 0; print "" }
              /^```/ { if (fence) fence = block = 0; else { fence = 1; block = ($0 == "```") }; next }
              block' "${pages[@]}")

if [ "$examples" = 0 ]; then
  echo "FAIL no example found in ${pages[*]}" >&2
  failures=$((failures + 1))
fi
[ "$failures" = 0 ] && echo "$examples examples of ${#pages[@]} pages ran"
exit "$failures"
