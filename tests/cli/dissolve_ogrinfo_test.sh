#!/usr/bin/env bash
# GDAL's ogrinfo (with SpatiaLite's functions, -dialect SQLite) reads what `meshcode dissolve`
# writes as valid polygons whose area is that of the cells dissolved, in GeoJSON and in WKT, on
# sets with holes, islands and cells touching at a corner only.
# Usage: dissolve_ogrinfo_test.sh MESHCODE WORKDIR
set -euo pipefail
meshcode=$1
work=$2
if ! command -v ogrinfo >/dev/null; then
  echo "ogrinfo is not installed (Debian package gdal-bin): skipped"
  exit 77
fi
rm -rf "$work"
mkdir -p "$work"
cd "$work"
failures=0

# value SQL FILE: the one value the query gives.
value() {
  ogrinfo -q -ro -dialect SQLite -sql "$1" "$2" | sed -n 's/^  [a-z]* ([A-Za-z]*) = //p' | head -n 1
}

for level in 3 4 6; do
  # Cells of a box less every seventh and every eleventh one: holes, islands and corner contacts.
  "$meshcode" cover --level=$level --bbox=35.66,139.74,35.70,139.79 --max-cells=100000 |
    awk 'NR % 7 != 3 && NR % 11 != 5' >codes.txt
  "$meshcode" dissolve <codes.txt >dissolved.geojson
  "$meshcode" dissolve --format=wkt <codes.txt >dissolved.csv
  # shellcheck disable=SC2046
  "$meshcode" cell --jis --format=geojson $(cat codes.txt) >cells.geojson
  cells=$(value "SELECT sum(ST_Area(geometry)) AS a FROM cells" cells.geojson)
  for file in dissolved.geojson dissolved.csv; do
    layer=${file%.*}
    geometry=geometry
    [ "$file" = dissolved.csv ] && geometry="GeomFromText(wkt)"
    valid=$(value "SELECT min(ST_IsValid($geometry)) AS v FROM $layer" "$file")
    area=$(value "SELECT sum(ST_Area($geometry)) AS a FROM $layer" "$file")
    holes=$(value "SELECT sum(NumInteriorRings($geometry)) AS h FROM $layer" "$file")
    if [ "$valid" != 1 ]; then
      echo "FAIL level $level $file: not every polygon is valid" >&2
      failures=$((failures + 1))
    fi
    # The same area to twelve significant digits (the sums add doubles in another order).
    if ! awk -v a="$area" -v b="$cells" 'BEGIN { d = a - b; if (d < 0) d = -d; exit !(d <= 1e-12 * b) }'; then
      echo "FAIL level $level $file: area $area, the cells' $cells" >&2
      failures=$((failures + 1))
    fi
    echo "level $level $file: valid, area $area as the cells', $holes holes"
  done
done
exit "$failures"
