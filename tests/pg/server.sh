# A private PostgreSQL server for one test, sourced by the test scripts of this folder.
#
# The extension is installed with `cmake --install --component postgresql` into a staging tree
# (DESTDIR) inside a temporary directory; nothing is written outside it and the build folder.
# PostgreSQL 15 has no setting for where it reads extension control files: it finds its share
# directory (and $libdir) relative to where its own executable lies. So the staging tree gets a
# copy of the server's executable at the packaged place, and the packaged share and library
# directories are mirrored there by links (PostGIS comes from the system that way) beside the
# files we staged. The server runs on a Unix socket in the temporary directory and no TCP port.
# As root (CI), the server runs as the unprivileged user nobody: initdb and postgres refuse root.
# The server is stopped and the directory removed when the test's shell exits, failed or not.
#
# Environment, set by CTest: MESH_BUILD_DIR, CMAKE_COMMAND, PG_BINDIR, PG_SHAREDIR, PG_PKGLIBDIR.

set -euo pipefail
: "${MESH_BUILD_DIR:?}" "${CMAKE_COMMAND:?}" "${PG_BINDIR:?}" "${PG_SHAREDIR:?}" "${PG_PKGLIBDIR:?}"

pg_work=$(mktemp -d)
pg_data=$pg_work/run/data
pg_socket=$pg_work/run
pg_root=$pg_work/root

pg_stop() {
  if [ -f "$pg_data/postmaster.pid" ]; then
    pg_as_server "$PG_BINDIR/pg_ctl" -D "$pg_data" -m immediate -w -t 30 stop >/dev/null 2>&1 || {
      # The postmaster we started, by the PID it wrote; its children follow it.
      local pid
      pid=$(head -n 1 "$pg_data/postmaster.pid" 2>/dev/null || true)
      [ -n "$pid" ] && kill -9 "$pid" 2>/dev/null || true
    }
  fi
}
pg_cleanup() {
  local status=$?
  pg_stop
  if [ "$status" -ne 0 ] && [ -f "$pg_work/server.log" ]; then
    echo "--- server log (last lines)" >&2
    tail -n 40 "$pg_work/server.log" >&2 || true
  fi
  rm -rf "$pg_work"
  exit "$status"
}
trap pg_cleanup EXIT
trap 'exit 130' INT TERM HUP PIPE

if [ "$(id -u)" -eq 0 ]; then
  # From the temporary directory: the user nobody may not be allowed into the build folder.
  pg_as_server() { (cd "$pg_work" && runuser -u nobody -- "$@"); }
else
  pg_as_server() { "$@"; }
fi

# The files of a packaged directory that the staging tree does not have appear there as links
# (directories are made, files already staged are kept).
pg_mirror() {
  mkdir -p "$2"
  cp -R --symbolic-link --no-clobber "$1/." "$2/"
}

# A test of meshcode_postgis skips (77) where PostGIS is not installed, and fails there when the
# run requires every test (MESH_E2E_REQUIRED).
pg_need_postgis() {
  [ -f "$PG_SHAREDIR/extension/postgis.control" ] && return 0
  [ -z "${MESH_E2E_REQUIRED:-}" ] || pg_fail "PostGIS is not installed (postgresql-15-postgis-3)"
  echo "PostGIS is not installed: skipped"
  exit 77
}

pg_start() {
  DESTDIR=$pg_root "$CMAKE_COMMAND" --install "$MESH_BUILD_DIR" --component postgresql >/dev/null
  pg_mirror "$PG_SHAREDIR" "$pg_root$PG_SHAREDIR"
  pg_mirror "$PG_PKGLIBDIR" "$pg_root$PG_PKGLIBDIR"
  mkdir -p "$pg_root$PG_BINDIR"
  cp "$PG_BINDIR/postgres" "$pg_root$PG_BINDIR/postgres"

  chmod 755 "$pg_work"
  mkdir "$pg_work/run"
  if [ "$(id -u)" -eq 0 ]; then
    chown nobody "$pg_work/run"
    pg_as_server test -w "$pg_work/run" ||
      { echo "the user nobody cannot reach $pg_work: point TMPDIR to a directory open to all" >&2; return 1; }
  fi
  pg_as_server "$PG_BINDIR/initdb" -D "$pg_data" -U postgres -A trust -E UTF8 --locale=C --no-sync \
    >"$pg_work/initdb.log" 2>&1 || { cat "$pg_work/initdb.log" >&2; return 1; }
  # The log goes where the server user may write; it is read from there.
  pg_as_server "$PG_BINDIR/pg_ctl" -D "$pg_data" -p "$pg_root$PG_BINDIR/postgres" \
    -l "$pg_work/run/server.log" -w -t 60 \
    -o "-k $pg_socket -c listen_addresses='' -c fsync=off -c max_parallel_workers_per_gather=2" \
    start >/dev/null || { cat "$pg_work/run/server.log" >&2; return 1; }
  ln -s "$pg_work/run/server.log" "$pg_work/server.log"

  # The server must read its extensions from the staging tree, not from the system's.
  local share
  share=$(pg_sql -c "SELECT setting FROM pg_config WHERE name = 'SHAREDIR'")
  if [ "$share" != "$pg_root$PG_SHAREDIR" ]; then
    echo "the server reads $share, not the staging tree $pg_root$PG_SHAREDIR" >&2
    return 1
  fi
}

# psql on the private server: no psqlrc, stop at the first error, unaligned rows without headers.
pg_sql() {
  PGOPTIONS="-c client_min_messages=warning" "$PG_BINDIR/psql" -X -q -v ON_ERROR_STOP=1 -h "$pg_socket" -U postgres -d postgres -At "$@"
}

# A failed check: the message, and the test fails.
pg_fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# "SQLSTATE: message" of the error a statement raises; empty when it raises none.
pg_error() {
  pg_report "$1" ERROR
}

# "SQLSTATE Name" of the model's fault a statement raises: the name is the last sentence of the
# detail ("Fault: BoxSouthNorth."), as every SQL refusal of a model fault gives it; empty when it
# raises none, the SQLSTATE alone for an error of SQL's own.
pg_fault() {
  local state name
  state=$(pg_report "$1" ERROR | cut -d: -f1)
  name=$(pg_report "$1" DETAIL | sed -n 's/.*Fault: \([A-Za-z]*\)\.$/\1/p')
  printf '%s\n' "$state${name:+ $name}"
}

# The detail of the error a statement raises.
pg_detail() {
  pg_report "$1" DETAIL
}

# One line of the verbose error report of a statement: the line that begins with "$2:  ".
pg_report() {
  local out
  out=$("$PG_BINDIR/psql" -X -q -h "$pg_socket" -U postgres -d postgres -At -v VERBOSITY=verbose -c "$1" 2>&1 \
    >/dev/null) || true
  printf '%s\n' "$out" | sed -n "s/^$2:  //p" | head -n 1
}

# A backend that died (a crash ends every session of the server) fails the test.
pg_check_log() {
  if grep -E 'terminated by signal|PANIC|was terminated' "$pg_work/server.log" >&2; then
    pg_fail "a server process died"
  fi
  [ "$(pg_sql -c 'SELECT 1')" = 1 ] || pg_fail "the server does not answer"
}
