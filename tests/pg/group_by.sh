# GROUP BY meshcode(lat, lon, '3') over a million rows, aggregated in parallel workers, gives
# the counts of `meshcode count --level=3 --decimal` on the same rows.
source "$(dirname "$0")/server.sh"
source "$(dirname "$0")/cli.sh"
pg_start
pg_sql <<'SQL'
CREATE EXTENSION meshcode;
SELECT setseed(0.875);
-- Six decimals as GPS columns write them, crowded into a small area so that cells hold many
-- points; every hundredth row lies on a cell corner (rows every 0.025 degree, columns every
-- 0.0125, exactly in numeric).
CREATE TABLE points AS
  SELECT CASE WHEN id % 100 = 0 THEN 35 + floor(random() * 40)::int * 0.025
              ELSE round((35 + random())::numeric, 6) END AS lat,
         CASE WHEN id % 100 = 0 THEN 139 + floor(random() * 80)::int * 0.0125
              ELSE round((139 + random())::numeric, 6) END AS lon
    FROM generate_series(1, 1000000) AS id;
-- Statistics on the expression tell the planner how few cells there are, so that it
-- aggregates in the workers rather than after gathering every row.
CREATE STATISTICS points_cells ON meshcode(lat, lon, '3') FROM points;
VACUUM ANALYZE points;
SQL
pg_sql -c "\\copy points TO '$pg_work/points.csv' CSV"
"$MESHCODE" count --level=3 --decimal "$pg_work/points.csv" >"$pg_work/cli.csv"

# Parallel plans however small the table, as on a big one.
parallel="SET parallel_setup_cost = 0; SET parallel_tuple_cost = 0; SET min_parallel_table_scan_size = 0;
          SET max_parallel_workers_per_gather = 2;"
query="SELECT meshcode(lat, lon, '3') AS code, count(*) FROM points GROUP BY 1 ORDER BY 1"
plan=$(pg_sql -c "$parallel EXPLAIN (ANALYZE, COSTS OFF, TIMING OFF) $query")
grep -q 'Partial .*Aggregate' <<<"$plan" || { echo "$plan" >&2; pg_fail "the plan aggregates in no worker"; }
grep -Eq 'Workers Launched: [1-9]' <<<"$plan" || { echo "$plan" >&2; pg_fail "no parallel worker was launched"; }

{ echo "code,count"; pg_sql -F , -c "$parallel $query"; } >"$pg_work/sql.csv"
if ! cmp -s "$pg_work/sql.csv" "$pg_work/cli.csv"; then
  diff "$pg_work/sql.csv" "$pg_work/cli.csv" | head -n 10 >&2
  pg_fail "GROUP BY meshcode() differs from meshcode count"
fi
echo "GROUP BY in parallel workers: $(($(wc -l <"$pg_work/sql.csv") - 1)) cells, counts agree with meshcode count"
pg_check_log
