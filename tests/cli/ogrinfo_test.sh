#!/usr/bin/env bash
# GDAL's ogrinfo reads the GeoJSON that meshcode writes for cell, cover and count, and finds the
# features, fields, extent and coordinate system we expect: what we write is what GIS programs read.
# Usage: ogrinfo_test.sh MESHCODE WORKDIR
set -euo pipefail
meshcode=$1
work=$2
if ! command -v ogrinfo >/dev/null; then
  if [ -z "${MESH_E2E_REQUIRED:-}" ]; then
    echo "ogrinfo is not installed (Debian package gdal-bin): skipped"
    exit 77
  fi
  echo "ogrinfo is not installed and MESH_E2E_REQUIRED is set" >&2
  exit 1
fi
mkdir -p "$work"
failures=0

# check NAME FILE FEATURES EXTENT [TEXT...]: the summary of the file's one layer.
check() {
  local name=$1 file=$2 features=$3 extent=$4
  shift 4
  local summary
  if ! summary=$(ogrinfo -ro -al -so "$file" 2>&1); then
    echo "FAIL $name: ogrinfo cannot read it: $summary" >&2
    failures=$((failures + 1))
    return
  fi
  local want
  for want in "Geometry: Polygon" "Feature Count: $features" "Extent: $extent" "code: String" "level: String" "$@"; do
    if ! grep -qF -- "$want" <<<"$summary"; then
      echo "FAIL $name: no \"$want\" in:" >&2
      echo "$summary" >&2
      failures=$((failures + 1))
    fi
  done
}

# One cell of each end of the levels: a first-level cell and a 1/8 cell.
"$meshcode" cell --format=geojson 5339 > "$work/cell1.geojson"
check "cell 5339" "$work/cell1.geojson" 1 "(139.000000, 35.333333) - (140.000000, 36.000000)"
"$meshcode" cell --format=geojson 53394611234 533946005 > "$work/cell6.geojson"
check "cell 53394611234 533946005" "$work/cell6.geojson" 2 "(139.750000, 35.666667) - (139.775000, 35.683333)"

# A box on third-level lines: exactly its cells, no cell beyond its edges.
"$meshcode" cover --level=3 --bbox=35.5,139.75,35.525,139.775 --format=geojson > "$work/cover.geojson"
check "cover bbox" "$work/cover.geojson" 6 "(139.750000, 35.500000) - (139.775000, 35.525000)"

# A polygon with a hole that holds the middle one of its nine cells whole: eight cells.
cat > "$work/ring.geojson" <<'JSON'
{"type":"Feature","properties":{},"geometry":{"type":"Polygon","coordinates":[
 [[139.75,35.5],[139.7875,35.5],[139.7875,35.525],[139.75,35.525],[139.75,35.5]],
 [[139.76,35.508],[139.76,35.5175],[139.777,35.5175],[139.777,35.508],[139.76,35.508]]]}}
JSON
"$meshcode" cover --level=3 --geojson="$work/ring.geojson" --format=geojson > "$work/cover-ring.geojson"
check "cover polygon with a hole" "$work/cover-ring.geojson" 8 "(139.750000, 35.500000) - (139.787500, 35.525000)"
if grep -qF '"code":"53392611"' "$work/cover-ring.geojson"; then
  echo "FAIL cover polygon with a hole: the cell inside the hole is there" >&2
  failures=$((failures + 1))
fi

# Counts per cell with a sum.
printf 'lat,lon,people\n35.681236,139.767125,3\n35.681236,139.767125,4.5\n35.5,139.75,1\n' > "$work/points.csv"
"$meshcode" count --level=3 --decimal --lat=lat --lon=lon --sum=people --format=geojson "$work/points.csv" \
  > "$work/count.geojson"
check "count" "$work/count.geojson" 2 "(139.750000, 35.500000) - (139.775000, 35.683333)" "count: Integer" "people: Real"

# A Shift_JIS input: the count's field names read in GDAL when it is written in UTF-8, as the help
# advises; a cell whose only value is blank has a null sum, which GDAL reads as null.
printf 'lat,lon,\x90\x6c\x90\x94\n35.681236,139.767125,3\n35.5,139.75,\n' > "$work/sjis.csv"
"$meshcode" count --level=3 --decimal --lat=lat --lon=lon --sum=人数 --output-encoding=utf-8 --format=wkt \
  "$work/sjis.csv" > "$work/count-sjis.csv" 2>/dev/null
if ! ogrinfo -ro -al -so "$work/count-sjis.csv" 2>&1 | grep -q "^人数: String"; then
  echo "FAIL count of Shift_JIS in UTF-8: no field 人数" >&2
  failures=$((failures + 1))
fi
"$meshcode" count --level=3 --decimal --lat=lat --lon=lon --sum=人数 --format=geojson "$work/sjis.csv" \
  > "$work/count-null.geojson" 2>/dev/null
check "count with a null sum" "$work/count-null.geojson" 2 "(139.750000, 35.500000) - (139.775000, 35.683333)" \
  "人数: Integer"
if ! ogrinfo -ro -al "$work/count-null.geojson" 2>&1 | grep -qF "人数 (Integer) = (null)"; then
  echo "FAIL count with a null sum: GDAL reads no null" >&2
  failures=$((failures + 1))
fi
# Each feature covered on its own, its cells labelled with its value, under the crs member GDAL
# reads: JGD2011, with the file's axes longitude first. The two features share cell 53392601.
cat > "$work/areas.geojson" <<'JSON'
{"type":"FeatureCollection","features":[
 {"type":"Feature","id":1,"properties":{"name":"east","pop":12},"geometry":{"type":"Polygon","coordinates":[
  [[139.7625,35.5],[139.775,35.5],[139.775,35.5166],[139.7625,35.5166],[139.7625,35.5]]]}},
 {"type":"Feature","id":2,"properties":{"name":"west","pop":7},"geometry":{"type":"Polygon","coordinates":[
  [[139.75,35.5],[139.7701,35.5],[139.7701,35.508],[139.75,35.508],[139.75,35.5]]]}}]}
JSON
"$meshcode" cover --level=3 --geojson="$work/areas.geojson" --per-feature=pop --format=geojson --crs=EPSG:6668 \
  > "$work/cover-features.geojson"
check "cover --per-feature --crs" "$work/cover-features.geojson" 4 "(139.750000, 35.500000) - (139.775000, 35.516667)" \
  "pop: Integer" 'GEOGCRS["JGD2011",' 'ID["EPSG",6668]]' "Data axis to CRS axis mapping: 2,1"
for value in 12 7; do
  got=$(ogrinfo -ro -al "$work/cover-features.geojson" | grep -cF "pop (Integer) = $value" || true)
  if [ "$got" != 2 ]; then
    echo "FAIL cover --per-feature: $got cells with pop $value, not 2" >&2
    failures=$((failures + 1))
  fi
done
"$meshcode" cover --level=3 --geojson="$work/areas.geojson" --per-feature=name --format=geojson --crs=CRS84 \
  > "$work/cover-names.geojson"
check "cover --per-feature=name --crs=CRS84" "$work/cover-names.geojson" 4 \
  "(139.750000, 35.500000) - (139.775000, 35.516667)" "name: String" 'GEOGCRS["WGS 84",'

if [ "$failures" -ne 0 ]; then
  exit 1
fi
echo "ogrinfo read every file as expected"
