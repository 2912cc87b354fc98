# meshcode_ring, meshcode_disk, meshcode_distance, meshcode_cover with a mode, meshcode_compact and
# meshcode_uncompact give what `meshcode neighbours --ring`, `neighbours`, `distance`,
# `cover --mode`, `compact` and `uncompact` give (those are held to the exact referee by the
# program's tests), on cells and boxes at first-level edges at every level.
source "$(dirname "$0")/server.sh"
source "$(dirname "$0")/cli.sh"
pg_start
pg_sql <<'SQL'
CREATE EXTENSION meshcode;
CREATE TABLE cells AS
  SELECT meshcode(lat, lon, level) AS code, level
    FROM unnest(ARRAY['1', '2', '5x', '2x', '3', '4', '5', '6']) AS level,
         (VALUES (6.667, 110.0), (66.666, 199.999), (35.9999, 139.9999), (36.0, 140.0), (40.0, 140.0)) AS p(lat, lon);
CREATE TABLE ring_cases AS
  SELECT row_number() OVER (ORDER BY code, k) AS id, code, k FROM (SELECT DISTINCT code FROM cells) c, generate_series(1, 3) k;
-- Boxes with sides on grid lines and centre lines (1/1280 degree steps) around 40 N 140 E.
CREATE TABLE boxes(id serial, south numeric, west numeric, north numeric, east numeric, level text, mode text);
INSERT INTO boxes(south, west, north, east, level, mode)
  SELECT 40 - a * s / 1280.0, 140 - b * s / 1280.0, 40 + c * s / 1280.0, 140 + d * s / 1280.0, level, mode
    FROM (VALUES ('1', 640), ('2', 80), ('5x', 40), ('2x', 16), ('3', 8), ('4', 4), ('5', 2), ('6', 1)) AS l(level, s),
         (VALUES (3, 5, 2, 7), (4, 4, 4, 4), (1, 2, 6, 3), (0, 1, 0, 5)) AS b(a, b, c, d),
         unnest(ARRAY['overlap', 'centre', 'inside']) AS mode;
SQL

sql_lines() { pg_sql -F ' ' -c "$1"; }
cli_lines() {
  local id args
  while IFS='|' read -r id args; do
    # shellcheck disable=SC2086
    printf '%s %s\n' "$id" "$("$MESHCODE" $args </dev/null | tr '\n' ' ')"
  done | sed 's/ *$//'
}
compare() {
  if ! diff "$pg_work/sql.txt" "$pg_work/cli.txt" >"$pg_work/diff.txt"; then
    head -n 20 "$pg_work/diff.txt" >&2
    pg_fail "$1 differ from the program's"
  fi
  echo "$1: $(wc -l <"$pg_work/sql.txt") cases agree"
}

sql_lines "SELECT id, coalesce(string_agg(c, ' ' ORDER BY n), '') FROM ring_cases LEFT JOIN LATERAL meshcode_ring(code, k)
             WITH ORDINALITY AS t(c, n) ON true GROUP BY id ORDER BY id" | sed 's/ $//' >"$pg_work/sql.txt"
pg_sql -c "SELECT id || '|neighbours --ring --distance=' || k || ' ' || code FROM ring_cases ORDER BY id" |
  cli_lines >"$pg_work/cli.txt"
compare rings

# The disk less its centre is what neighbours --distance=K writes.
sql_lines "SELECT id, coalesce(string_agg(c, ' ' ORDER BY n), '') FROM ring_cases LEFT JOIN LATERAL meshcode_disk(code, k)
             WITH ORDINALITY AS t(c, n) ON c <> code GROUP BY id ORDER BY id" | sed 's/ $//' >"$pg_work/sql.txt"
pg_sql -c "SELECT id || '|neighbours --distance=' || k || ' ' || code FROM ring_cases ORDER BY id" |
  cli_lines >"$pg_work/cli.txt"
compare disks

# Every cell of a ring lies its radius away, in SQL and in the program.
[ "$(pg_sql -c "SELECT count(*) FROM ring_cases, meshcode_ring(code, k) c WHERE meshcode_distance(code, c) <> k")" = 0 ] ||
  pg_fail "a ring cell at another distance"
sql_lines "SELECT id, meshcode_distance(code, (SELECT max(c) FROM meshcode_ring(code, k) c)) FROM ring_cases ORDER BY id" \
  >"$pg_work/sql.txt"
pg_sql -c "SELECT id || '|distance ' || code || ' ' || (SELECT max(c) FROM meshcode_ring(code, k) c) FROM ring_cases
           ORDER BY id" | cli_lines >"$pg_work/cli.txt"
compare distances

sql_lines "SELECT id, coalesce(string_agg(c, ' ' ORDER BY n), '') FROM boxes LEFT JOIN LATERAL
             meshcode_cover(south, west, north, east, level, mode) WITH ORDINALITY AS t(c, n) ON true
           GROUP BY id ORDER BY id" | sed 's/ $//' >"$pg_work/sql.txt"
pg_sql -c "SELECT id || '|cover --level=' || level || ' --mode=' || mode || ' --bbox=' || concat_ws(',', south, west, north, east)
             FROM boxes ORDER BY id" | cli_lines >"$pg_work/cli.txt"
compare "covers by mode"

# compact of each overlap cover, and uncompact giving the cover back.
sql_lines "SELECT id, coalesce(string_agg(c, ' ' ORDER BY n), '') FROM boxes LEFT JOIN LATERAL
             meshcode_compact(ARRAY(SELECT meshcode_cover(south, west, north, east, level))) WITH ORDINALITY AS t(c, n) ON true
           WHERE mode = 'overlap' GROUP BY id ORDER BY id" | sed 's/ $//' >"$pg_work/sql.txt"
pg_sql -c "SELECT id || '|compact ' || array_to_string(ARRAY(SELECT meshcode_cover(south, west, north, east, level)), ' ')
             FROM boxes WHERE mode = 'overlap' ORDER BY id" | cli_lines >"$pg_work/cli.txt"
compare compacts
[ "$(pg_sql -c "SELECT count(*) FROM boxes WHERE mode = 'overlap' AND level <> '2x' AND
                  ARRAY(SELECT meshcode_uncompact(ARRAY(SELECT meshcode_compact(ARRAY(SELECT
                    meshcode_cover(south, west, north, east, level)))), level))
                  <> ARRAY(SELECT meshcode_cover(south, west, north, east, level))")" = 0 ] ||
  pg_fail "uncompact does not give back a compacted cover"

# Statement, then "SQLSTATE FaultName" of its error (empty for none).
errors=(
  "SELECT meshcode_cover(35, 139, 36, 140, '3', 'middle')" "22023 ModeUnknown"
  "SELECT meshcode_distance('5339', '533900')" "22023 LevelsDiffer"
  "SELECT meshcode_distance('5339', '5339x')" "22023 CodeCharacter"
  "SELECT meshcode_compact(ARRAY['5339', 'x'])" "22023 CodeCharacter"
  "SELECT meshcode_uncompact(ARRAY['5339', '5339461'], '2x')" "22023 NotFiner"
  "SELECT meshcode_uncompact(ARRAY['5339'], '6') FROM generate_series(1, 30)" ""
  "SELECT count(*) FROM meshcode_disk('53394611', 2000)" "22023 TooManyCells"
  "SELECT count(*) FROM meshcode_ring('53394611', -1)" "22023 StepsNegative"
)
for ((i = 0; i < ${#errors[@]}; i += 2)); do
  got=$(pg_fault "${errors[i]}")
  [ "$got" = "${errors[i + 1]}" ] || pg_fail "${errors[i]}: expected error '${errors[i + 1]}', got '$got'"
done
# The second code is the one quoted where it is at fault.
[ "$(pg_detail "SELECT meshcode_distance('5339', '5339x')")" = 'The mesh code is "5339x". Fault: CodeCharacter.' ] ||
  pg_fail "the detail of a bad second code"
# A request past the limit says what holds the cells and how many, the fault's name last.
twenty_five="ARRAY(SELECT (5000 + 100 * r + c)::text FROM generate_series(0, 4) AS r, generate_series(35, 39) AS c)"
too_many=(
  "SELECT count(*) FROM meshcode_disk('53394611111', 2000)"
  'The disk of 2000 steps around "53394611111" holds 16008001 cells; the limit is 10000000. Fault: TooManyCells.'
  "SELECT count(*) FROM meshcode_uncompact($twenty_five || '{5339, NULL}'::text[], '6')"
  'At level "6" the 26 codes make 10649600 cells; the limit is 10000000. Fault: TooManyCells.'
  "SELECT length(meshcode_dissolve_wkb($twenty_five || '53394611234'::text))"
  'Split to the finest size among them, the 26 codes make 10240001 cells; the limit is 10000000. Fault: TooManyCells.'
  "SELECT count(*) FROM meshcode_cover(20, 122, 46, 154, '6')"
  'The cover of the box at level "6" holds 511180800 cells; the limit is 10000000. Fault: TooManyCells.'
)
for ((i = 0; i < ${#too_many[@]}; i += 2)); do
  got=$(pg_detail "${too_many[i]}")
  [ "$got" = "${too_many[i + 1]}" ] || pg_fail "${too_many[i]}: expected detail '${too_many[i + 1]}', got '$got'"
done
[ "$(pg_sql -c "SELECT meshcode_distance('53390000', '52387799')")" = 1 ] || pg_fail "one step across a first-level corner"
[ "$(pg_sql -c "SELECT count(*) FROM meshcode_ring('1010', 89)")" = 179 ] || pg_fail "the ring at the area's corner"
pg_check_log
