#!/usr/bin/env bash
# Figures for the SQL function meshcode() on a private PostgreSQL server: one million random
# positions, the exact function on numeric and on float8 beside the usual pure-SQL floor
# formula for the standard mesh, in one run; serial (one process) and with parallel workers.
# Also counts the rows where the floor formula's double arithmetic gives another code.
# Prints figures; never fails on them.
# Usage: bench/pg_meshcode_bench.sh [build directory, default build]  (the build must hold the
# extension: configure where pg_config is, and build the target meshcode_pg)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
export MESH_BUILD_DIR=$build CMAKE_COMMAND=${CMAKE_COMMAND:-cmake}
export PG_BINDIR=$(pg_config --bindir) PG_SHAREDIR=$(pg_config --sharedir) PG_PKGLIBDIR=$(pg_config --pkglibdir)
source "$root/tests/pg/server.sh"
pg_start

rows=1000000
pg_sql <<SQL
CREATE EXTENSION meshcode;
SELECT setseed(0.5);
-- Positions over Japan with six decimals, as GPS columns write them.
CREATE TABLE points AS
  SELECT round((24 + random() * 22)::numeric, 6) AS lat, round((123 + random() * 23)::numeric, 6) AS lon
    FROM generate_series(1, $rows);
ALTER TABLE points ADD COLUMN latf float8, ADD COLUMN lonf float8;
UPDATE points SET latf = lat, lonf = lon;
VACUUM ANALYZE points;
SQL

# The usual formula on doubles: first level from lat × 1.5 and lon − 100, then 8 and 10 parts.
floor_sql="(floor(latf * 1.5) * 1000000 + floor(lonf - 100) * 10000
  + floor((latf * 1.5 - floor(latf * 1.5)) * 8) * 1000 + floor((lonf - floor(lonf)) * 8) * 100
  + floor(((latf * 1.5 - floor(latf * 1.5)) * 8 - floor((latf * 1.5 - floor(latf * 1.5)) * 8)) * 10) * 10
  + floor(((lonf - floor(lonf)) * 8 - floor((lonf - floor(lonf)) * 8)) * 10))::bigint::text"

# Milliseconds of one statement, as psql's \timing reports them.
milliseconds() {
  pg_sql -c "SET max_parallel_workers_per_gather = $1" -c '\timing on' -c "$2" |
    sed -n 's/^Time: \([0-9.]*\) ms.*/\1/p' | tail -n 1
}

echo "machine: $(nproc) processors, load average $(cut -d' ' -f1-3 /proc/loadavg); $rows rows"
printf '%-44s %8s %10s %14s\n' "expression (max over all rows)" workers ms "rows/s"
for workers in 0 2; do
  for case in "meshcode(lat, lon, '3')  [numeric]|meshcode(lat, lon, '3')" \
              "meshcode(latf, lonf, '3')  [float8]|meshcode(latf, lonf, '3')" \
              "floor formula [float8]|$floor_sql" \
              "GROUP BY meshcode(lat, lon, '3')|" \
              "GROUP BY floor formula|"; do
    label=${case%%|*}
    expression=${case#*|}
    case $label in
      "GROUP BY meshcode"*) statement="SELECT count(*) FROM (SELECT meshcode(lat, lon, '3'), count(*) FROM points GROUP BY 1) g" ;;
      "GROUP BY floor"*) statement="SELECT count(*) FROM (SELECT $floor_sql, count(*) FROM points GROUP BY 1) g" ;;
      *) statement="SELECT max($expression) FROM points" ;;
    esac
    ms=$(milliseconds "$workers" "$statement")
    printf '%-44s %8s %10.0f %14.0f\n' "$label" "$workers" "$ms" "$(awk -v r="$rows" -v m="$ms" 'BEGIN { print r / (m / 1000) }')"
  done
done
echo "rows where the floor formula differs from the exact code: $(pg_sql -c \
  "SELECT count(*) FROM points WHERE $floor_sql <> meshcode(lat, lon, '3')")"
