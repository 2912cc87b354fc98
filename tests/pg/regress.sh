# The SQL functions' results and messages as PostgreSQL's own pg_regress compares them: each file
# of regress/sql/, and the SQL examples of README.md and docs/, run by psql on the private server,
# its output against regress/expected/, so that any change in a result or a message shows as a diff.
source "$(dirname "$0")/server.sh"
pg_need_postgis
: "${PG_REGRESS:?}"
[ -x "$PG_REGRESS" ] || pg_fail "no pg_regress at $PG_REGRESS (postgresql-server-dev-15)"
regress=$(cd "$(dirname "$0")/regress" && pwd)
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
# The pages in byte order whatever the locale, so that the file "manual" is the same everywhere.
LC_COLLATE=C
pages=("$source_dir/README.md" "$source_dir"/docs/*.md)

# The SQL the pages show: every line of ERROR, DETAIL or HINT in their code blocks is one that an
# expected output holds, and the sql blocks run as the file "manual", after its tables.
shown=$(awk 'FNR == 1 { block = 0 } /^```/ { block = !block; next } block && /^(ERROR|DETAIL|HINT):  /' "${pages[@]}")
while IFS= read -r line; do
  [ -z "$line" ] || grep -qxF -- "$line" "$regress"/expected/*.out ||
    pg_fail "a page shows a message no expected output holds: $line"
done <<<"$shown"
input="$pg_work/regress-input"
mkdir -p "$input"
cp -r "$regress/sql" "$regress/expected" "$regress/schedule" "$input/"
{
  cat "$regress/manual_setup.sql"
  for page in "${pages[@]}"; do
    awk -v page="${page#"$source_dir"/}" '/^```sql$/ { block = 1; print "-- " page; next } /^```/ { block = 0 } block' "$page"
  done
  echo "DROP SCHEMA manual CASCADE;"
} >"$input/sql/manual.sql"
echo "test: manual" >>"$input/schedule"
regress=$input

pg_start
mkdir "$pg_work/regress"
# The server's own socket and port (installcheck's way): pg_regress makes the database "regression" anew.
status=0
PGOPTIONS="-c client_min_messages=warning" "$PG_REGRESS" --host="$pg_socket" --port=5432 --user=postgres \
  --bindir="$PG_BINDIR" --inputdir="$regress" --outputdir="$pg_work/regress" --schedule="$regress/schedule" \
  --load-extension=postgis --load-extension=meshcode --load-extension=meshcode_postgis || status=$?
if [ "$status" -ne 0 ]; then
  [ -f "$pg_work/regress/regression.diffs" ] && head -n 200 "$pg_work/regress/regression.diffs" >&2
  if [ -n "${MESH_REGRESS_RESULTS:-}" ]; then
    # For the one who changed a result on purpose: the new outputs, to read and copy to expected/.
    mkdir -p "$MESH_REGRESS_RESULTS" && cp "$pg_work/regress/results/"*.out "$MESH_REGRESS_RESULTS/"
  fi
  pg_fail "pg_regress: the outputs differ from regress/expected"
fi
pg_check_log
