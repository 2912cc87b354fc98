# meshcode_children, meshcode_neighbours, meshcode_parent and meshcode_cover give the codes that
# `meshcode children`, `neighbours`, `parent` and `cover --bbox` give, in the same order.
source "$(dirname "$0")/server.sh"
source "$(dirname "$0")/cli.sh"
pg_start
pg_sql <<'SQL'
CREATE EXTENSION meshcode;
SELECT setseed(0.5);
-- Cells of every level at random places, and cells at the corners of the coded area (their
-- neighbours are fewer) and around a first-level corner.
CREATE TABLE cells AS
  SELECT meshcode(7 + random() * 59, 110 + random() * 89.9, level) AS code, level
    FROM unnest(ARRAY['1', '2', '5x', '2x', '3', '4', '5', '6']) AS level, generate_series(1, 4)
  UNION ALL
  SELECT meshcode(lat, lon, level), level
    FROM unnest(ARRAY['1', '2', '5x', '2x', '3', '4', '5', '6']) AS level,
         (VALUES (6.667, 110.0), (66.666, 199.999), (6.667, 199.999), (66.666, 110.0),
                 (35.9999, 139.9999), (36.0, 140.0)) AS p(lat, lon);
-- Which level holds which: a coarser level of the same line; 5x and 2x do not hold each other.
CREATE TABLE holds(coarse text, fine text);
INSERT INTO holds
  SELECT c, f FROM unnest(ARRAY['1', '2', '5x', '2x', '3', '4', '5', '6']) WITH ORDINALITY AS a(c, i),
                   unnest(ARRAY['1', '2', '5x', '2x', '3', '4', '5', '6']) WITH ORDINALITY AS b(f, j)
   WHERE j > i AND NOT (c = '5x' AND f = '2x');
-- Children of a first-level cell at the two finest levels are many; one of each is enough.
CREATE TABLE child_cases AS
  SELECT row_number() OVER (ORDER BY code, fine) AS id, code, fine AS level
    FROM cells JOIN holds ON coarse = level
   WHERE NOT (level = '1' AND fine IN ('4', '5', '6')) OR code = (SELECT min(code) FROM cells WHERE level = '1');
-- (A code's parent at its own level is the code itself; the program refuses that level.)
CREATE TABLE parent_cases AS
  SELECT row_number() OVER (ORDER BY code, coarse) AS id, code, coarse AS level
    FROM cells JOIN holds ON fine = level
;
-- Boxes: on cell edges, inside one cell, across first-level edges, over the area's edge, and
-- a line (no area).
CREATE TABLE boxes(id serial, south numeric, west numeric, north numeric, east numeric, level text);
INSERT INTO boxes(south, west, north, east, level)
  SELECT s, w, n, e, level
    FROM unnest(ARRAY['1', '2', '5x', '2x', '3', '4', '5', '6']) AS level,
         (VALUES (35.675, 139.7625, 35.68333333333333, 139.775),
                 (35.675, 139.7625, 35.7, 139.8),
                 (35.6751, 139.76251, 35.6752, 139.76252),
                 (35.9, 139.9, 36.1, 140.1),
                 (66.6, 199.9, 67, 201),
                 (5, 109, 6.7, 110.01),
                 (35.0, 139.0, 35.0, 140.0)) AS b(s, w, n, e)
   WHERE level NOT IN ('1', '2') OR s > 30;
INSERT INTO boxes(south, west, north, east, level) VALUES (34, 138, 36, 141, '1'), (34.9, 138.9, 36.05, 140.05, '2');
SQL

# One line per case: its id, then its codes in order.
sql_lines() { pg_sql -F ' ' -c "$1"; }
cli_lines() {
  local id args
  while IFS='|' read -r id args; do
    # shellcheck disable=SC2086
    printf '%s %s\n' "$id" "$("$MESHCODE" $args | tr '\n' ' ')"
  done | sed 's/ *$//'
}
compare() {
  if ! diff "$pg_work/sql.txt" "$pg_work/cli.txt" >"$pg_work/diff.txt"; then
    head -n 20 "$pg_work/diff.txt" >&2
    pg_fail "$1 differ from the program's"
  fi
  echo "$1: $(wc -l <"$pg_work/sql.txt") cases agree"
}

sql_lines "SELECT id, string_agg(c, ' ' ORDER BY n) FROM child_cases, meshcode_children(code, level) WITH ORDINALITY AS t(c, n)
           GROUP BY id ORDER BY id" >"$pg_work/sql.txt"
pg_sql -c "SELECT id || '|children ' || code || ' --level=' || level FROM child_cases ORDER BY id" | cli_lines >"$pg_work/cli.txt"
compare children

sql_lines "WITH u AS (SELECT code, dense_rank() OVER (ORDER BY code) AS id FROM (SELECT DISTINCT code FROM cells) d)
           SELECT id, coalesce(string_agg(c, ' ' ORDER BY n), '') FROM u LEFT JOIN LATERAL meshcode_neighbours(code)
             WITH ORDINALITY AS t(c, n) ON true GROUP BY id ORDER BY id" | sed 's/ $//' >"$pg_work/sql.txt"
pg_sql -c "SELECT dense_rank() OVER (ORDER BY code) || '|neighbours ' || code FROM (SELECT DISTINCT code FROM cells) d
           ORDER BY code" | cli_lines >"$pg_work/cli.txt"
compare neighbours

# The program writes centres with nine decimals of the exact value; no centre has a tenth
# decimal 5 with nothing after it (centres are multiples of 1/1920° and 1/1280°), so rounding the
# nearest double to nine places gives the same text.
pg_sql -c "SELECT DISTINCT code FROM cells ORDER BY code" >"$pg_work/codes.txt"
pg_sql -c "SELECT round(c[1]::numeric, 9) || ' ' || round(c[2]::numeric, 9)
             FROM (SELECT DISTINCT code FROM cells) d, meshcode_center(code) c ORDER BY code" >"$pg_work/sql.txt"
# shellcheck disable=SC2046
"$MESHCODE" cell --jis $(cat "$pg_work/codes.txt") | awk '$1 == "centre" { print $4 " " $5 }' >"$pg_work/cli.txt"
compare centres

sql_lines "SELECT id, meshcode_parent(code, level) FROM parent_cases ORDER BY id" >"$pg_work/sql.txt"
pg_sql -c "SELECT id || '|parent ' || code || ' --level=' || level FROM parent_cases ORDER BY id" | cli_lines >"$pg_work/cli.txt"
compare parents

sql_lines "SELECT id, coalesce(string_agg(c, ' ' ORDER BY n), '') FROM boxes LEFT JOIN LATERAL
             meshcode_cover(south, west, north, east, level) WITH ORDINALITY AS t(c, n) ON true
           GROUP BY id ORDER BY id" | sed 's/ $//' >"$pg_work/sql.txt"
pg_sql -c "SELECT id || '|cover --level=' || level || ' --bbox=' || concat_ws(',', south, west, north, east)
             FROM boxes ORDER BY id" | cli_lines >"$pg_work/cli.txt"
compare covers
pg_check_log
