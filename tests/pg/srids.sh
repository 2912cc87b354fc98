# Japanese data on meshcode_postgis: a JGD2011 polygon and the same polygon in a plane rectangular
# system cover the cells of the WGS 84 one; cells in 6668 meet 6668 geometries; a table made from
# cells registers in geometry_columns as POLYGON with its SRID; points in any SRID get the codes
# of their latitude and longitude; and position texts get the codes meshcode convert gives them.
source "$(dirname "$0")/server.sh"
source "$(dirname "$0")/cli.sh"
pg_need_postgis
pg_start
pg_sql -c "CREATE EXTENSION meshcode_postgis CASCADE"

# Statement, then the one text it must give.
check_values() {
  local i got
  for ((i = 1; i < $#; i += 2)); do
    got=$(pg_sql -c "${!i}")
    local j=$((i + 1))
    [ "$got" = "${!j}" ] || pg_fail "${!i}: expected '${!j}', got '$got'"
  done
}

# A town-sized concave polygon with a hole, its vertices well away from cell edges at every level
# (so that a transform's last bits cannot move one across an edge), in three systems.
pg_sql <<'SQL'
CREATE TABLE towns (srid integer PRIMARY KEY, geom geometry);
INSERT INTO towns VALUES (6668, ST_GeomFromText('POLYGON((139.60123 35.62087,139.81071 35.63111,139.79043 35.74033,
  139.70917 35.69071,139.62189 35.76129,139.60123 35.62087),(139.66031 35.65017,139.69963 35.65017,139.69963 35.67041,
  139.66031 35.65017))', 6668));
INSERT INTO towns SELECT 4326, ST_SetSRID(geom, 4326) FROM towns WHERE srid = 6668;
INSERT INTO towns SELECT 6677, ST_Transform(geom, 6677) FROM towns WHERE srid = 6668;
SQL
for level in 2 3 4 5 6; do
  report=$(pg_sql -c "
    SELECT t.srid || ': ' || count(*) || ' cells, ' || count(*) FILTER (WHERE w IS NULL) || ' not in 4326'
      FROM towns t, LATERAL (SELECT c, (SELECT c FROM meshcode_cover((SELECT geom FROM towns WHERE srid = 4326), '$level') w
                                         WHERE w = c) AS w
                               FROM meshcode_cover(t.geom, '$level') c) x
     GROUP BY t.srid ORDER BY t.srid")
  n=$(pg_sql -c "SELECT count(*) FROM meshcode_cover((SELECT geom FROM towns WHERE srid = 4326), '$level')")
  [ "$report" = "$(printf '4326: %s cells, 0 not in 4326\n6668: %s cells, 0 not in 4326\n6677: %s cells, 0 not in 4326' "$n" "$n" "$n")" ] ||
    { printf '%s\n' "$report" >&2; pg_fail "the covers of the town in 4326, 6668 and 6677 differ at level $level"; }
  [ "$n" -gt 0 ] || pg_fail "the town covers nothing at level $level: the check tests nothing"
  echo "cover at level $level: $n cells in 4326, 6668 and 6677"
done

# The cells in 6668 meet the 6668 town with area exactly where the cover says; in 6677 too.
for srid in 6668 6677; do
  check_values \
    "SELECT count(*) FROM meshcode_cover((SELECT geom FROM towns WHERE srid = 6668), '3') c
      WHERE NOT ST_Intersects(meshcode_geom(c, $srid), (SELECT geom FROM towns WHERE srid = $srid))" "0" \
    "SELECT count(*) FROM meshcode_children('533935', '3') c, towns t
      WHERE t.srid = $srid AND ST_Area(ST_Intersection(meshcode_geom(c, $srid), t.geom)) > 0
        AND c NOT IN (SELECT meshcode_cover(t.geom, '3'))" "0"
done
check_values \
  "SELECT ST_SRID(meshcode_geom('53394611', 6668)) || ' ' || ST_SRID(meshcode_geom('53394611', 6677))
          || ' ' || ST_SRID(meshcode_geom('53394611', 0)) || ' ' || GeometryType(meshcode_geom('53394611', 6677))" \
    "6668 6677 0 POLYGON" \
  "SELECT ST_AsEWKB(ST_SetSRID(meshcode_geom('53394611', 4612), 4326)) = ST_AsEWKB(meshcode_geom('53394611'))" "t" \
  "SELECT ST_Equals(ST_Transform(meshcode_geom('53394611', 6677), 6668), meshcode_geom('53394611', 6668))
          OR ST_HausdorffDistance(ST_Transform(meshcode_geom('53394611', 6677), 6668), meshcode_geom('53394611', 6668)) < 1e-9" "t"

# Tables and views made from cells register as POLYGON with their SRID: the function's own result
# carries no type modifier (PostgreSQL keeps none), so the statement casts, as docs/sql.md shows.
pg_sql <<'SQL'
CREATE TABLE cell_counts AS
  SELECT c.code, c.n, meshcode_geom(c.code)::geometry(Polygon, 4326) AS cell
    FROM (SELECT meshcode_cover(geom, '3') AS code, 1 AS n FROM towns WHERE srid = 6668) c;
CREATE TABLE cells_jgd AS SELECT c AS code, meshcode_geom(c, 6668)::geometry(Polygon, 6668) AS cell
  FROM meshcode_children('533935', '3') c;
CREATE TABLE cells_plane AS SELECT c AS code, meshcode_geom(c, 6677)::geometry(Polygon, 6677) AS cell
  FROM meshcode_children('533935', '3') c;
CREATE VIEW cells_view AS SELECT c AS code, meshcode_geom(c, 6668)::geometry(Polygon, 6668) AS cell
  FROM meshcode_children('533935', '3') c;
CREATE TABLE cells_untyped AS SELECT meshcode_geom(c) AS cell FROM meshcode_children('533935', '3') c;
SQL
check_values \
  "SELECT string_agg(f_table_name || ' ' || type || ' ' || srid, ', ' ORDER BY f_table_name) FROM geometry_columns
    WHERE f_table_name LIKE 'cell%'" \
    "cell_counts POLYGON 4326, cells_jgd POLYGON 6668, cells_plane POLYGON 6677, cells_untyped GEOMETRY 0, cells_view POLYGON 6668" \
  "SELECT count(*) FROM cells_view v JOIN towns t ON t.srid = 6668 AND ST_Intersects(v.cell, t.geom)" \
    "$(pg_sql -c "SELECT count(*) FROM meshcode_children('533935', '3') c, towns t WHERE t.srid = 6668
                   AND ST_Intersects(meshcode_geom(c, 6668), t.geom)")"

# Points: in 6668 (and 4326, 4612) exactly the codes of their latitude and longitude; in 6677 and
# in 3857 the same at cell centres, where a transform's last bits change nothing.
pg_sql <<'SQL'
SELECT setseed(0.5);
CREATE TABLE points AS SELECT id, 6.67 + random() * 59.99 AS lat, 110 + random() * 89.99 AS lon
  FROM generate_series(1, 20000) AS id;
SQL
check_values \
  "SELECT count(*) FROM points, unnest(ARRAY['1', '2', '5x', '2x', '3', '4', '5', '6']) AS level
    WHERE meshcode(ST_SetSRID(ST_MakePoint(lon, lat), 6668), level) IS DISTINCT FROM meshcode(lat, lon, level)
       OR meshcode(ST_SetSRID(ST_MakePoint(lon, lat), 4326), level) IS DISTINCT FROM meshcode(lat, lon, level)
       OR meshcode(ST_SetSRID(ST_MakePoint(lon, lat, 12), 4612), level) IS DISTINCT FROM meshcode(lat, lon, level)" "0" \
  "SELECT count(*) FROM points WHERE id <= 2000 AND meshcode(ST_MakePoint(lon, lat)) IS DISTINCT FROM meshcode(lat, lon)" "0" \
  "SELECT count(*) FROM (SELECT c, ST_SetSRID(ST_MakePoint(m[2], m[1]), 6668) AS p
                           FROM (SELECT meshcode(lat, lon, '6') AS c FROM points WHERE id <= 2000 AND lat BETWEEN 20 AND 46
                                    AND lon BETWEEN 122 AND 154) s, meshcode_center(c) AS m) x
    WHERE meshcode(ST_Transform(p, 6677), 6) IS DISTINCT FROM c OR meshcode(ST_Transform(p, 3857), '6') IS DISTINCT FROM c" "0" \
  "SELECT meshcode(ST_SetSRID(ST_MakePoint(139.767125, 35.681236), 6668)) || ' ' || meshcode('POINT(139.767125 35.681236)'::geometry, 4)" \
    "53394611 533946113" \
  "SELECT meshcode('POINT EMPTY'::geometry) IS NULL AND meshcode(ST_SetSRID(ST_MakePoint(-74, 40.7), 4326)) IS NULL" "t"
errors=(
  "SELECT meshcode(ST_GeomFromText('POLYGON((139 35,140 35,140 36,139 35))', 6668))" \
    '22023: geometry is a POLYGON, not a point'
  "SELECT meshcode('MULTIPOINT((139.7 35.6))'::geometry, '3')" '22023: geometry is a MULTIPOINT, not a point'
  "SELECT meshcode(ST_SetSRID(ST_MakePoint(139.7, 'NaN'), 6668))" '22023: not a number: "NaN"'
  "SELECT meshcode('POINT(139.7 95)'::geometry)" '22023: the latitude 95 is beyond ±90°'
  "SELECT meshcode('POINT(139.7 35.6)'::geometry, 7)" '22023: no level "7": a level is one of 1, 2, 5x, 2x, 3, 4, 5, 6'
)
for ((i = 0; i < ${#errors[@]}; i += 2)); do
  got=$(pg_error "${errors[i]}")
  [ "$got" = "${errors[i + 1]}" ] || pg_fail "${errors[i]}: expected error '${errors[i + 1]}', got '$got'"
done

# Position texts: random positions written every way the reader takes (decimal, marks of each
# kind, 度分秒, full-width, blanks), each row's code against meshcode convert on the same texts.
pg_sql <<'SQL'
CREATE FUNCTION dms(x float8, style int) RETURNS text LANGUAGE sql IMMUTABLE AS $$
  SELECT CASE style
    WHEN 0 THEN round(x::numeric, 7)::text
    WHEN 1 THEN d || '°' || m || '''' || s || '"'
    WHEN 2 THEN d || '度' || m || '分' || s || '秒'
    WHEN 3 THEN translate(d || '°' || m || '′' || s || '″', '0123456789.', '０１２３４５６７８９．')
    WHEN 4 THEN ' ' || d || '° ' || m || ''' ' || s || ''''' '
    ELSE translate(round(x::numeric, 9)::text, '0123456789.', '０１２３４５６７８９．') END
  FROM (SELECT floor(x)::int AS d, floor((x - floor(x)) * 60)::int AS m,
               round(((x * 3600) - floor(x * 60) * 60)::numeric, 3) AS s) p
$$;
CREATE TABLE texts AS
  SELECT id, dms(lat, id % 6) AS lat, dms(lon, (id / 6) % 6) AS lon FROM points WHERE id <= 6000;
SQL
# The seconds of the mark styles stay below 60 (the last row of dms rounds them to thousandths).
[ "$(pg_sql -c "SELECT count(*) FROM texts WHERE lat ~ '60\.000' OR lon ~ '60\.000'")" = 0 ] ||
  pg_sql -c "DELETE FROM texts WHERE lat ~ '60\.000' OR lon ~ '60\.000'"
[ "$(pg_sql -c "SELECT count(DISTINCT lat ~ '度') + count(DISTINCT lat ~ '０') FROM texts")" = 4 ] ||
  pg_fail "the texts do not mix their forms"
pg_compare_convert texts lat lon lat lon

# A text the reader refuses: 22023 whose message is the reader's words, as meshcode writes them,
# on either side.
bad=("35°60'" "3540" "35,5" "" "35°44'5.4\"x" "−35")
for text in "${bad[@]}"; do
  printf '%s,139\n' "$(printf '%s' "$text" | sed 's/"/""/g; s/^/"/; s/$/"/')" >"$pg_work/bad.csv"
  program=$("$MESHCODE" convert --jis "$pg_work/bad.csv" 2>&1 >/dev/null | sed -n 's/.*(latitude: \(.*\))$/\1/p' | head -n 1 || true)
  literal=${text//\'/\'\'}
  message=$(pg_error "SELECT meshcode('$literal', '139')")
  [ -n "$program" ] && [ "$message" = "22023: $program" ] ||
    pg_fail "meshcode('$text', '139'): message '$message', meshcode says '$program'"
  [ "$(pg_error "SELECT meshcode('139', '$literal')")" = "22023: $program" ] ||
    pg_fail "meshcode('139', '$text'): not the same words on the longitude"
done
echo "texts: the reader's faults read as meshcode writes them"
pg_check_log
