# Comparisons of SQL results with the meshcode program's, sourced after server.sh.
: "${MESHCODE:?}"

pg_levels=(1 2 5x 2x 3 4 5 6)

# meshcode(LAT, LON, level) at every level for every row of TABLE (ids 1..n), against
# `meshcode convert --jis --decimal` on the exact decimal texts EXACT_LAT, EXACT_LON of the rows.
# Usage: pg_compare_convert TABLE LAT LON EXACT_LAT EXACT_LON
pg_compare_convert() {
  local table=$1 lat=$2 lon=$3 exact_lat=$4 exact_lon=$5 columns="" sql_codes="" cli_codes="" i
  pg_sql -c "\\copy (SELECT $exact_lat, $exact_lon FROM $table ORDER BY id) TO '$pg_work/in.csv' CSV"
  "$MESHCODE" convert --jis --decimal --levels="$(IFS=,; echo "${pg_levels[*]}")" --no-progress \
    "$pg_work/in.csv" >"$pg_work/out.csv"
  # The codes are the last columns of each record (the summary line before them is quoted and
  # holds a comma); the record's number is the row's id.
  awk -F, -v n="${#pg_levels[@]}" '{ line = NR; for (i = NF - n + 1; i <= NF; i++) line = line "," $i; print line }' \
    "$pg_work/out.csv" >"$pg_work/codes.csv"
  for i in "${!pg_levels[@]}"; do
    columns+=", c$i text"
    sql_codes+="${sql_codes:+, }meshcode($lat, $lon, '${pg_levels[i]}')"
    cli_codes+="${cli_codes:+, }c.c$i"
  done
  local report
  report=$(pg_sql <<SQL
DROP TABLE IF EXISTS cli_codes;
CREATE TABLE cli_codes (id bigint PRIMARY KEY $columns);
\\copy cli_codes FROM '$pg_work/codes.csv' CSV
SELECT 'rows: ' || (SELECT count(*) FROM $table) || ' sql, ' || (SELECT count(*) FROM cli_codes) || ' program';
SELECT 'differs: ' || t.id || ' (' || $exact_lat || ', ' || $exact_lon || ') sql ' || row($sql_codes)::text
       || ' program ' || row($cli_codes)::text
  FROM $table t LEFT JOIN cli_codes c USING (id)
 WHERE c.id IS NULL OR row($sql_codes) IS DISTINCT FROM row($cli_codes)
 ORDER BY t.id LIMIT 5;
SQL
)
  local expected rows
  rows=$(pg_sql -c "SELECT count(*) FROM $table")
  expected="rows: $rows sql, $rows program"
  if [ "$report" != "$expected" ]; then
    printf '%s\n' "$report" >&2
    pg_fail "meshcode() on $table differs from meshcode convert"
  fi
  echo "$table: $rows rows agree at every level"
}
