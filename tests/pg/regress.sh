# The SQL functions' results and messages as PostgreSQL's own pg_regress compares them: each file
# of regress/sql/ run by psql on the private server, its output against regress/expected/, so
# that any change in a result or a message shows as a diff.
source "$(dirname "$0")/server.sh"
pg_need_postgis
: "${PG_REGRESS:?}"
[ -x "$PG_REGRESS" ] || pg_fail "no pg_regress at $PG_REGRESS (postgresql-server-dev-15)"
pg_start
regress=$(cd "$(dirname "$0")/regress" && pwd)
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
