# The SQL functions on inputs built to hang a backend, flood its log or answer wrongly: numbers of
# 131,072 digits, geometries with tiny doubles and combs, overlapping parts, regions of no area,
# arguments of 100,000 characters. Long work must end within a generous time, and a statement
# timeout must stop a long cover within a second of firing.
source "$(dirname "$0")/server.sh"
pg_need_postgis
pg_start
pg_sql -c "CREATE EXTENSION meshcode_postgis CASCADE"

# Milliseconds since the epoch.
now_ms() { echo $(($(date +%s%N) / 1000000)); }

# Geometries built once, so that a timed statement spends its time in the cover alone.
pg_sql <<'SQL'
CREATE FUNCTION ring(points geometry[]) RETURNS geometry LANGUAGE sql IMMUTABLE
  AS $$ SELECT ST_SetSRID(ST_MakePolygon(ST_MakeLine(points || points[1])), 4326) $$;
CREATE TABLE shapes (name text PRIMARY KEY, geom geometry);
-- A comb of 100 teeth from 10° N to 60° N: 404 vertices, tens of millions of level 6 cells.
INSERT INTO shapes SELECT 'comb', ring(ARRAY(
  SELECT p FROM (SELECT t * 4 + k AS i,
                        ST_MakePoint(120 + t * 0.6 + CASE WHEN k < 2 THEN 0 ELSE 0.3 END,
                                     CASE k WHEN 0 THEN 10 WHEN 3 THEN 10.5 ELSE 60 END) AS p
                   FROM generate_series(0, 99) AS t, generate_series(0, 3) AS k
                 UNION ALL VALUES (400, ST_MakePoint(180, 10.5)), (401, ST_MakePoint(180, 9.9)),
                                  (402, ST_MakePoint(120, 9.9))) AS s ORDER BY i));
-- 10,000 vertices on a circle of 0.3°, one of them at the smallest double.
INSERT INTO shapes SELECT 'tiny', ring(ARRAY(
  SELECT p FROM (SELECT k AS i, ST_MakePoint(139.5 + 0.3 * cos(2 * pi() * k / 10000),
                                             35.5 + 0.3 * sin(2 * pi() * k / 10000)) AS p
                   FROM generate_series(0, 9999) AS k
                 UNION ALL VALUES (0.5, ST_MakePoint(139.8, 5e-324))) AS s ORDER BY i));
-- A million vertices on a circle of 1°: seconds of work at level 6, 1.9 million cells.
INSERT INTO shapes SELECT 'slow', ring(ARRAY(
  SELECT ST_MakePoint(139.5 + cos(2 * pi() * k / 1000000), 35.5 + sin(2 * pi() * k / 1000000))
    FROM generate_series(0, 999999) AS k ORDER BY k));
SQL

# Statement, the milliseconds it may take, then the one text it must give: its value, or
# "SQLSTATE: message" of its error.
square_a="ST_GeomFromText('POLYGON((139 35,140 35,140 36,139 36,139 35))', 4326)"
square_b="ST_GeomFromText('POLYGON((139.5 35.5,140.5 35.5,140.5 36.5,139.5 36.5,139.5 35.5))', 4326)"
shell="(139 35,140 35,140 36,139 36,139 35)"
forty=$(printf '1%.0s' {1..1})$(printf '0%.0s' {1..39})
cases=(
  # N3: the parts of a collection are united (9600 + 9600 - 2400 level 3 cells).
  "SELECT count(*) FROM meshcode_cover(ST_Collect($square_a, $square_b), '3')" 5000 "16800"
  "SELECT count(*) FROM meshcode_cover(ST_Collect($square_a, $square_a), '3')" 5000 "9600"
  # H1: a magnitude no position has is refused before its digits are worked on.
  "SELECT meshcode('1e60000'::numeric, 139)" 1000 \
    "22023: the latitude ${forty}... is beyond ±90°"
  "SELECT meshcode('1e131071'::numeric, 139)" 1000 \
    "22023: the latitude ${forty}... is beyond ±90°"
  # A longitude of that size is a place outside the area: no cell, and no work on its digits.
  "SELECT meshcode(35, '1e131071'::numeric) IS NULL" 1000 "t"
  # Sides beyond any position are refused as meshcode refuses them, their digits unread.
  "SELECT count(*) FROM meshcode_cover(-90, 139, 6.7, '1e131071'::numeric, '1')" 1000 \
    "22023: the longitude ${forty}... is not between -180° and 360°"
  # H2: trailing zeros cost nothing.
  "SELECT meshcode(('35.5' || repeat('0', 16000))::numeric, ('139.5' || repeat('0', 16000))::numeric)" 1000 "53392400"
  # H4: past the limit at the first rows, whatever the comb holds beyond them.
  "SELECT count(*) FROM meshcode_cover((SELECT geom FROM shapes WHERE name = 'comb'), '6')" 5000 \
    '22023: more cells than the limit'
  # H5: one tiny double makes two edges long, not ten thousand.
  "SELECT count(*) > 0 FROM meshcode_cover((SELECT geom FROM shapes WHERE name = 'tiny'), '3')" 5000 "t"
  # W5: a region of no area covers nothing; a spike of no width adds no cell.
  "SELECT count(*) FROM meshcode_cover(35.68, 139.76, 35.68, 139.76, '6')" 1000 "0"
  "SELECT count(*) FROM meshcode_cover(ST_GeomFromText('POLYGON((139 35,140 35,139 35,139 35))', 4326), '6')" 1000 "0"
  "SELECT count(*) FROM meshcode_cover(ST_GeomFromText('POLYGON($shell,$shell)', 4326), '3')" 1000 "0"
  "SELECT count(*) FROM meshcode_cover(ST_GeomFromText('POLYGON((139 35,140 35,140 35.5,141.3 35.77,140 35.5,140 36,139 36,139 35))', 4326), '3')" 1000 "9600"
  # U2: an argument is quoted to about 40 characters, however long it is.
  "SELECT meshcode_level(repeat('5', 100000))" 1000 "22023: 100000 digits: a code has 4, 6, 7, 8, 9, 10 or 11 digits"
  "SELECT meshcode_level(repeat('5', 99999) || 'x')" 1000 "22023: 'x' is not a digit (character 100000)"
  "SELECT meshcode(35.0, 139.0, repeat('7', 100000))" 1000 \
    "22023: no level \"$(printf '7%.0s' {1..40})...\": a level is one of 1, 2, 5x, 2x, 3, 4, 5, 6"
  # A number of more significant digits than exact arithmetic takes in bounded time: refused unread.
  "SELECT meshcode(('1' || repeat('2', 60000))::numeric, 139)" 1000 \
    "22023: the number \"1$(printf '2%.0s' {1..39})...\" has more than 10000 significant digits (no position needs so many)"
  "SELECT meshcode(repeat('5', 100000), '139')" 1000 \
    "22023: the bare number \"$(printf '5%.0s' {1..40})...\" could be packed degrees, minutes and seconds: write it with marks (35°40'30.5\") or in decimal degrees"
  "SELECT meshcode_cover(35, 139, 36, ('1' || repeat('0', 60000))::numeric, '3')" 1000 \
    "22023: the longitude ${forty}... is not between -180° and 360°"
)
for ((i = 0; i < ${#cases[@]}; i += 3)); do
  sql=${cases[i]}
  start=$(now_ms)
  got=$(pg_error "$sql")
  [ -n "$got" ] || got=$(pg_sql -c "$sql")
  took=$(($(now_ms) - start))
  [ "$got" = "${cases[i + 2]}" ] || pg_fail "${sql:0:120}: expected '${cases[i + 2]:0:200}', got '${got:0:200}'"
  # pg_error and pg_sql each run it for a value: the limit is for one run.
  [ "$took" -le $((2 * cases[i + 1])) ] || pg_fail "${sql:0:120}: took $took ms, more than ${cases[i + 1]} ms"
  echo "${took} ms: ${sql:0:100}"
done

# H1, H5: a statement timeout stops a long cover within a second of firing, and the session
# goes on.
plain_start=$(now_ms)
pg_sql -c "SELECT count(*) FROM meshcode_cover((SELECT geom FROM shapes WHERE name = 'slow'), '6')" >/dev/null
plain=$(($(now_ms) - plain_start))
[ "$plain" -gt 2000 ] || pg_fail "the slow cover takes $plain ms: the timeout below tests nothing"
start=$(now_ms)
got=$(PGOPTIONS="-c statement_timeout=1000" pg_error \
  "SELECT count(*) FROM meshcode_cover((SELECT geom FROM shapes WHERE name = 'slow'), '6')")
took=$(($(now_ms) - start))
[ "$got" = "57014: canceling statement due to statement timeout" ] ||
  pg_fail "the slow cover was not stopped by the statement timeout: got '$got'"
[ "$took" -lt 2000 ] || pg_fail "a 1 s statement timeout stopped the cover after $took ms"
echo "a cover of $plain ms stops $took ms after it began under a 1 s statement timeout"
[ "$(pg_sql -c "SELECT count(*) FROM meshcode_cover($square_a, '2')")" = 96 ] || pg_fail "the session after a timeout"

# Every long calculation answers a cancel while it works, not once it is done: under a 200 ms
# statement timeout each of these stops within two seconds of starting, where each runs for
# seconds without one, and the session goes on. The 9.8 million codes are made before, so that the
# compact and the dissolve work on them alone.
first_level="ARRAY(SELECT (5000 + 100 * r + c)::text FROM generate_series(0, 5) AS r, generate_series(36, 39) AS c)"
pg_sql -c "CREATE TABLE many AS SELECT ARRAY(SELECT meshcode_uncompact($first_level, '6')) AS codes"
long_work=(
  "SELECT count(*) FROM meshcode_uncompact($first_level, '6')"
  "SELECT count(*) FROM meshcode_compact((SELECT codes FROM many))"
  "SELECT count(*) FROM meshcode_disk('53394611111', 1500)"
  "SELECT ST_NPoints(meshcode_dissolve(code)) FROM unnest($first_level || '53390000111'::text) AS code"
  "SELECT length(meshcode_dissolve_wkb((SELECT codes FROM many)))"
)
for sql in "${long_work[@]}"; do
  start=$(now_ms)
  got=$(PGOPTIONS="-c statement_timeout=200" pg_error "$sql")
  took=$(($(now_ms) - start))
  [ "$got" = "57014: canceling statement due to statement timeout" ] ||
    pg_fail "${sql:0:120}: not stopped by the statement timeout: got '$got'"
  [ "$took" -lt 2000 ] || pg_fail "${sql:0:120}: a 200 ms statement timeout stopped it after $took ms"
  echo "stopped after $took ms under a 200 ms statement timeout: ${sql:0:100}"
done
[ "$(pg_sql -c "SELECT count(*) FROM meshcode_uncompact(ARRAY['5339'], '3')")" = 6400 ] ||
  pg_fail "the session after the timeouts"

# Nothing long reached the server's log either.
long=$(awk 'length > 2000' "$pg_work/server.log" | wc -l)
[ "$long" = 0 ] || pg_fail "the server log has $long lines longer than 2000 characters"
pg_check_log
