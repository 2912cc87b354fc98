# meshcode() equals `meshcode convert --jis` on 100,000 random positions at every level, for
# numeric (exact decimal texts of up to 30 places) and for float8 (the doubles' exact values).
source "$(dirname "$0")/server.sh"
source "$(dirname "$0")/cli.sh"
pg_start
pg_sql <<'SQL'
CREATE EXTENSION meshcode;
SELECT setseed(0.25);
-- Rounding to 0..15 places keeps the points inside the coded area; one in ten gets digits far
-- below a double's precision.
CREATE TABLE decimal_points AS
  SELECT id,
         round((7 + random() * 59)::numeric, (random() * 15)::int)
           + CASE WHEN id % 10 = 0 THEN round(random()::numeric, 10) * 1e-20 ELSE 0 END AS lat,
         round((110 + random() * 89.5)::numeric, (random() * 15)::int) AS lon
    FROM generate_series(1, 100000) AS id;
-- Doubles anywhere in the area; x × 2^52 is a whole number for every double from 1 up, so
-- (x × 2^52) × 2^-52 in numeric is the double's exact value.
CREATE TABLE double_points AS
  SELECT id, 6.67 + random() * 59.99 AS lat, 110 + random() * 89.99 AS lon
    FROM generate_series(1, 100000) AS id;
CREATE FUNCTION exact(x float8) RETURNS numeric LANGUAGE sql IMMUTABLE STRICT
  AS $$ SELECT (x * 4503599627370496)::bigint::numeric * 0.0000000000000002220446049250313080847263336181640625 $$;
SQL
# The exact value really is the double's: it converts back to the same double.
[ "$(pg_sql -c "SELECT count(*) FROM double_points WHERE exact(lat)::float8 <> lat OR exact(lon)::float8 <> lon")" = 0 ] ||
  pg_fail "exact() is not the double's value"

pg_compare_convert decimal_points lat lon lat lon
pg_compare_convert double_points lat lon "exact(lat)" "exact(lon)"
pg_check_log
