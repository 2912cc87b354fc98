# meshcode() equals `meshcode convert --jis` on cell edges and corners of every level, and a
# hair either side of them: in numeric (the edge itself belongs to the cell north or east of
# it) and in float8 (the double nearest an edge may lie on either side of it).
source "$(dirname "$0")/server.sh"
source "$(dirname "$0")/cli.sh"
pg_start
pg_sql <<'SQL'
CREATE EXTENSION meshcode;
SELECT setseed(0.75);
-- In 1/8 cells (1/960 degree of latitude, 1/640 degree of longitude) a cell of each level is
-- e cells high and wide. Row r is a latitude with a finite decimal text only when 3 divides
-- it: r / 960 = (r / 3) × 0.003125. Columns are always finite: c / 640 = c × 0.0015625.
-- Corners strictly inside the coded area, so that a hair outside them still has a code.
CREATE TABLE corners AS
  WITH levels(level, e) AS (VALUES ('1', 640), ('2', 80), ('5x', 40), ('2x', 16), ('3', 8), ('4', 4), ('5', 2), ('6', 1)),
       steps AS (SELECT level, e, lcm(3, e) AS re FROM levels),
       picks AS (
         SELECT level,
                re * (ceil(6401.0 / re) + floor(random() * (floor(63999.0 / re) - ceil(6401.0 / re) + 1))) AS r,
                e * (ceil(6401.0 / e) + floor(random() * (floor(63999.0 / e) - ceil(6401.0 / e) + 1))) AS c
           FROM steps, generate_series(1, 60))
  SELECT level, (r / 3)::numeric * 0.003125 AS lat, 100 + c::numeric * 0.0015625 AS lon FROM picks;
CREATE TABLE edge_points AS
  SELECT row_number() OVER (ORDER BY level, lat, lon, dlat, dlon) AS id, lat + dlat AS lat, lon + dlon AS lon
    FROM corners,
         (VALUES (0), (-1e-15), (1e-15)) AS a(dlat),
         (VALUES (0), (-1e-15), (1e-15)) AS b(dlon);
-- The same points as the nearest doubles, with their exact values (see points.sh).
CREATE FUNCTION exact(x float8) RETURNS numeric LANGUAGE sql IMMUTABLE STRICT
  AS $$ SELECT (x * 4503599627370496)::bigint::numeric * 0.0000000000000002220446049250313080847263336181640625 $$;
CREATE TABLE edge_doubles AS SELECT id, lat::float8 AS lat, lon::float8 AS lon FROM edge_points;
SQL

# The corners are edges of their level: their own cell starts there, the hair below is another.
[ "$(pg_sql -c "SELECT count(*) FROM corners
      WHERE meshcode(lat, lon, level) = meshcode(lat - 1e-15, lon, level)
         OR meshcode(lat, lon, level) = meshcode(lat, lon - 1e-15, level)")" = 0 ] ||
  pg_fail "a picked corner is no cell corner"

pg_compare_convert edge_points lat lon lat lon
pg_compare_convert edge_doubles lat lon "exact(lat)" "exact(lon)"
# Doubles do fall on both sides of edges: some of them have another code than the decimal.
[ "$(pg_sql -c "SELECT count(*) > 0 FROM edge_points p JOIN edge_doubles d USING (id)
      WHERE meshcode(p.lat, p.lon, '6') <> meshcode(d.lat, d.lon, '6')")" = t ] ||
  pg_fail "no double on the other side of an edge: the float8 cases test nothing"
pg_check_log
