# meshcode_postgis's aggregate meshcode_dissolve: valid polygons (PostGIS ST_IsValid) covering
# exactly the union of the cells' polygons, with the cells' area, holes clockwise and exteriors
# counter-clockwise; the same polygons as `meshcode dissolve`. meshcode_area gives what
# `meshcode cell --area` writes.
source "$(dirname "$0")/server.sh"
source "$(dirname "$0")/cli.sh"
pg_need_postgis
pg_start
pg_sql -c "CREATE EXTENSION meshcode_postgis CASCADE"
pg_sql <<'SQL'
SELECT setseed(0.25);
-- Covers of boxes across 40 N 140 E less a random third of their cells: holes, islands and
-- cells touching at a corner.
CREATE TABLE sets AS
  SELECT id, level, code
    FROM (VALUES (1, '3'), (2, '4'), (3, '6'), (4, '2x'), (5, '5x')) AS l(id, level),
         LATERAL meshcode_cover(39.95, 139.9, 40.05, 140.08, level) AS code
   WHERE random() < 0.67;
CREATE TABLE dissolved AS SELECT id, meshcode_dissolve(code) AS geom FROM sets GROUP BY id;
SQL
check() {
  [ "$(pg_sql -c "$1")" = "$2" ] || pg_fail "$3: $(pg_sql -c "$1")"
}
check "SELECT count(*) FROM dissolved WHERE NOT ST_IsValid(geom)" 0 "invalid polygons"
check "SELECT count(*) FROM dissolved d WHERE NOT ST_Equals(geom,
         (SELECT ST_Union(meshcode_geom(code)) FROM sets s WHERE s.id = d.id))" 0 "not the union of the cells"
check "SELECT count(*) FROM dissolved d WHERE abs(ST_Area(geom) - (SELECT sum(ST_Area(meshcode_geom(code)))
         FROM sets s WHERE s.id = d.id)) > 1e-12 * ST_Area(geom)" 0 "not the cells' area"
# RFC 7946's orientation: ST_ForcePolygonCCW turns exteriors counter-clockwise and holes
# clockwise, and leaves ours as they are.
check "SELECT count(*) FROM dissolved WHERE NOT ST_OrderingEquals(geom, ST_ForcePolygonCCW(geom))" 0 "ring orientation"
check "SELECT sum(ST_NumInteriorRings(g.geom)) > 0 FROM dissolved, ST_Dump(geom) g" t "no hole at all"
check "SELECT ST_AsText(meshcode_dissolve(c)) FROM (VALUES (NULL::text)) v(c) WHERE false" "MULTIPOLYGON EMPTY" \
  "an empty group"
# The program's polygons, as WKT through PostGIS.
for id in 1 2 3; do
  pg_sql -c "SELECT code FROM sets WHERE id = $id" >"$pg_work/codes.txt"
  "$MESHCODE" dissolve --format=wkt <"$pg_work/codes.txt" | tail -n +2 | sed 's/^[0-9]*,"//; s/"$//' >"$pg_work/cli.txt"
  pg_sql -c "SELECT ST_AsText((ST_Dump(geom)).geom) FROM dissolved WHERE id = $id" >"$pg_work/sql.txt"
  sed -i 's/, /,/g' "$pg_work/cli.txt"
  sort "$pg_work/cli.txt" -o "$pg_work/cli.txt"
  sort "$pg_work/sql.txt" -o "$pg_work/sql.txt"
  diff -q "$pg_work/sql.txt" "$pg_work/cli.txt" >/dev/null || pg_fail "set $id: the program's polygons differ"
done
echo "dissolve: valid, the union of the cells, their area, as the program's"
# meshcode_area against cell --area (six decimals).
pg_sql -c "SELECT DISTINCT code FROM sets ORDER BY code LIMIT 40" >"$pg_work/codes.txt"
pg_sql -c "SELECT round(meshcode_area(code)::numeric, 6) FROM (SELECT DISTINCT code FROM sets ORDER BY code LIMIT 40) c
           ORDER BY code" >"$pg_work/sql.txt"
# shellcheck disable=SC2046
"$MESHCODE" cell --jis --area --csv $(cat "$pg_work/codes.txt") | tail -n +2 | awk -F, '{ print $NF }' >"$pg_work/cli.txt"
diff "$pg_work/sql.txt" "$pg_work/cli.txt" >&2 || pg_fail "meshcode_area differs from cell --area"
echo "meshcode_area: $(wc -l <"$pg_work/sql.txt") cells as cell --area"
pg_check_log
