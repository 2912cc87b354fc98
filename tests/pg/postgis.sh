# meshcode_postgis: meshcode_geom equals `meshcode cell --format=wkt` bit for bit, and
# meshcode_cover(geometry) equals `meshcode cover --geojson` (concave, with holes, several
# parts, edges on cell edges); bad geometries raise SQLSTATE 22023.
source "$(dirname "$0")/server.sh"
source "$(dirname "$0")/cli.sh"
pg_need_postgis
pg_start
# PostGIS comes from the system's directories through the staging tree.
pg_sql -c "CREATE EXTENSION meshcode_postgis CASCADE"

pg_sql <<'SQL'
SELECT setseed(0.125);
CREATE TABLE cells AS
  SELECT row_number() OVER (ORDER BY code) AS id, code
    FROM (SELECT DISTINCT meshcode(lat, lon, level) AS code
            FROM unnest(ARRAY['1', '2', '5x', '2x', '3', '4', '5', '6']) AS level,
                 LATERAL (SELECT 7 + random() * 59 AS lat, 110 + random() * 89.9 AS lon
                            FROM generate_series(1, 50)
                          UNION ALL VALUES (6.667, 110.0), (66.666, 199.999), (35.675, 139.7625)) AS p) AS d;
SQL
pg_sql -c "SELECT code FROM cells ORDER BY id" >"$pg_work/codes.txt"
# Under the header code,wkt each row is the code and its polygon in quotes.
# shellcheck disable=SC2046
"$MESHCODE" cell --format=wkt --jis $(cat "$pg_work/codes.txt") | awk -F'"' 'NR > 1 { print NR - 1 "\t" $2 }' >"$pg_work/wkt.tsv"
report=$(pg_sql <<SQL
CREATE TABLE cli_wkt (id bigint, wkt text);
\\copy cli_wkt FROM '$pg_work/wkt.tsv'
SELECT 'rows: ' || (SELECT count(*) FROM cells) || ' ' || (SELECT count(*) FROM cli_wkt);
SELECT 'differs: ' || code || ' ' || ST_AsText(meshcode_geom(code)) || ' program ' || coalesce(wkt, 'none')
  FROM cells LEFT JOIN cli_wkt USING (id)
 WHERE wkt IS NULL OR ST_AsEWKB(meshcode_geom(code)) <> ST_AsEWKB(ST_GeomFromText(wkt, 4326))
 LIMIT 5;
SQL
)
rows=$(wc -l <"$pg_work/codes.txt")
[ "$report" = "rows: $rows $rows" ] || { printf '%s\n' "$report" >&2; pg_fail "meshcode_geom differs from meshcode cell"; }
echo "meshcode_geom: $rows cells agree"

# Polygons with coordinates that doubles hold exactly (multiples of 1/2^k), so that the
# program's exact decimals and the SQL function's exact doubles are the same numbers.
polygons=(
  # Concave, with a hole; its corners on second-level edges (35.25 = 423/12, 139.5).
  "POLYGON((139.5 35.25,140.25 35.25,140.25 36,139.875 35.5,139.5 36,139.5 35.25),(139.625 35.375,139.75 35.375,139.75 35.4375,139.625 35.4375,139.625 35.375))|1 2 5x 2x 3 4"
  # Exactly a block of second-level cells: the cells around it touch it only along its edges.
  "POLYGON((139.5 35.25,140 35.25,140 35.5,139.5 35.5,139.5 35.25))|2 3"
  # Two parts, slanted edges across a first-level corner.
  "MULTIPOLYGON(((139.9375 35.9375,140.0625 35.9609375,140.015625 36.0625,139.9375 35.9375)),((141.5 37.125,141.75 37.125,141.625 37.25,141.5 37.125)))|2 5x 2x 3 4 5"
  # A thin sliver for the finest levels.
  "POLYGON((139.765625 35.6796875,139.7734375 35.6796875,139.7734375 35.6806640625,139.765625 35.6796875))|5 6"
)
for entry in "${polygons[@]}"; do
  wkt=${entry%%|*}
  pg_sql -c "SELECT ST_AsGeoJSON(ST_GeomFromText('$wkt'), 20)" >"$pg_work/polygon.json"
  for level in ${entry#*|}; do
    "$MESHCODE" cover --level="$level" --geojson="$pg_work/polygon.json" >"$pg_work/cli.txt"
    pg_sql -c "SELECT meshcode_cover(ST_GeomFromText('$wkt', 4326), '$level')" >"$pg_work/sql.txt"
    if ! cmp -s "$pg_work/sql.txt" "$pg_work/cli.txt"; then
      diff "$pg_work/sql.txt" "$pg_work/cli.txt" | head -n 10 >&2
      pg_fail "meshcode_cover($wkt, '$level') differs from meshcode cover"
    fi
    [ -s "$pg_work/sql.txt" ] || pg_fail "meshcode_cover($wkt, '$level') is empty: the check tests nothing"
    echo "meshcode_cover: level $level, $(wc -l <"$pg_work/sql.txt") cells agree: ${wkt:0:40}..."
  done
done

# The same polygon with Z coordinates or no SRID covers the same cells; an empty one none.
[ "$(pg_sql -c "SELECT count(*) FROM meshcode_cover(ST_GeomFromText('POLYGON Z((139 35 5,140 35 5,140 36 5,139 35 5))', 4326), '2')")" = \
  "$(pg_sql -c "SELECT count(*) FROM meshcode_cover(ST_GeomFromText('POLYGON((139 35,140 35,140 36,139 35))'), '2')")" ] ||
  pg_fail "a Z coordinate changes the cover"
values=(
  "SELECT count(*) FROM meshcode_cover('POLYGON EMPTY'::geometry, '3')"            "0"
  "SELECT count(*) FROM meshcode_cover(NULL::geometry, '3')"                       "0"
  "SELECT meshcode_geom(NULL) IS NULL"                                             "t"
  "SELECT ST_SRID(meshcode_geom('5339')) || ' ' || GeometryType(meshcode_geom('5339'))" "4326 POLYGON"
)
for ((i = 0; i < ${#values[@]}; i += 2)); do
  got=$(pg_sql -c "${values[i]}")
  [ "$got" = "${values[i + 1]}" ] || pg_fail "${values[i]}: expected '${values[i + 1]}', got '$got'"
done
# Statement, then "SQLSTATE FaultName" of its error; SQL's own errors (an SRID) have no name.
errors=(
  "SELECT meshcode_geom('53394611x')"                                           '22023 CodeCharacter'
  # meshcode_cover transforms other systems first (srids.sh); the binary form takes degrees only.
  "SELECT meshcode_cover_wkb(ST_AsBinary('POLYGON((139 35,140 35,140 36,139 35))'::geometry), 3857, '3')" '22023'
  "SELECT meshcode_cover('POINT(139 35)'::geometry, '3')"                       '22023 GeometryType'
  "SELECT meshcode_cover('GEOMETRYCOLLECTION(POLYGON((139 35,140 35,140 36,139 35)))'::geometry, '3')" \
    '22023 GeometryType'
  "SELECT meshcode_cover('POLYGON((139 35,140 35,140 36,139 35))'::geometry, '7')" '22023 LevelUnknown'
  "SELECT meshcode_cover('POLYGON((100 0,200 0,200 80,100 80,100 0))'::geometry, '6')" '22023 TooManyCells'
  # Areas meshcode cover refuses: metres with SRID 0 (a shapefile without .prj), latitude first,
  # wholly outside the area of codes; the same in any mode.
  "SELECT meshcode_cover('POLYGON((-10000 -10000,10000 -10000,10000 10000,-10000 10000,-10000 -10000))'::geometry, '3')" \
    '22023 NotDegrees'
  "SELECT meshcode_cover(ST_GeomFromText('POLYGON((35.5 139.5,35.5 140,36 140,36 139.5,35.5 139.5))', 4326), '3', 'centre')" \
    '22023 NotDegrees'
  "SELECT meshcode_cover(ST_GeomFromText('POLYGON((0 0,10 0,10 5,0 5,0 0))', 4326), '1')" '22023 AreaOutside'
)
for ((i = 0; i < ${#errors[@]}; i += 2)); do
  got=$(pg_fault "${errors[i]}")
  [ "$got" = "${errors[i + 1]}" ] || pg_fail "${errors[i]}: expected error '${errors[i + 1]}', got '$got'"
done
[ "$(pg_error "SELECT meshcode_cover_wkb(ST_AsBinary('POLYGON((139 35,140 35,140 36,139 35))'::geometry), 3857, '3')")" = \
  '22023: geometry has SRID 3857, not 4326, 6668, 4612 or 0' ] || pg_fail "the SRID's message"
metres="SELECT meshcode_cover('POLYGON((-10000 -10000,10000 -10000,10000 10000,-10000 10000,-10000 -10000))'::geometry, '3')"
[ "$(pg_error "$metres")" = '22023: the coordinate -10000 is no longitude or latitude in degrees' ] ||
  pg_fail "metres: message '$(pg_error "$metres")'"
[ "$(pg_detail "$metres")" = "The geometry's SRID is 0. Fault: NotDegrees." ] || pg_fail "metres: detail '$(pg_detail "$metres")'"
pg_report "$metres" HINT | grep -q 'ST_SetSRID(geom, 6677)' || pg_fail "metres: hint '$(pg_report "$metres" HINT)'"

# The point of two position texts: JGD2011, longitude first, the nearest doubles.
[ "$(pg_sql -c "SELECT ST_AsText(meshcode_point('35°40''52.45\"', '１３９．７６７１２５')) || ' ' ||
                       ST_SRID(meshcode_point('35.6', '139.7')) || ' ' || meshcode(meshcode_point('35.681236', '139.767125'))")" = \
  'POINT(139.767125 35.68123611111111) 6668 53394611' ] || pg_fail "meshcode_point"
[ "$(pg_fault "SELECT meshcode_point('35°60''', '139')")" = '22023 MinutesRange' ] || pg_fail "meshcode_point of a bad text"

# One vertex at 7e-304 once gave every coordinate about a thousand exact digits, and this cover
# took minutes before it could tell that it has too many cells; now only that vertex's two edges
# are long, and the count stops at the limit. (hostile.sh times the cancellation of a cover.)
slow="SELECT count(*) FROM meshcode_cover(ST_SetSRID(ST_MakePolygon(ST_MakeLine(ARRAY(
        SELECT p FROM (SELECT k, ST_MakePoint(110 + k * 0.8, CASE WHEN k % 2 = 0 THEN 7 ELSE 66 END) AS p
                         FROM generate_series(0, 100) AS k
                       UNION ALL SELECT 101, ST_MakePoint(199, 7e-304)
                       UNION ALL SELECT 102, ST_MakePoint(110, 7)) AS s ORDER BY k))), 4326), '6')"
got=$(PGOPTIONS="-c statement_timeout=5000" pg_error "$slow")
[ "$got" = '22023: more cells than the limit' ] ||
  pg_fail "the cover with a tiny vertex did not stop at its limit: got '$got'"
echo "a cover with a tiny vertex stops at its limit"
pg_check_log
