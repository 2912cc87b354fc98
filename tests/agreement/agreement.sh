# The agreement test on a private PostgreSQL server (see tests/pg/server.sh) with both extensions
# installed, then the table of cases through every surface (test_agreement.py).
#
# Environment, set by CTest: what server.sh needs, and MESHCODE, PYTHON, PLUGIN_DIR,
# PYTHON_PACKAGE (the build's folder holding the package).
source "$(dirname "$0")/../pg/server.sh"
: "${MESHCODE:?}" "${PYTHON:?}" "${PLUGIN_DIR:?}" "${PYTHON_PACKAGE:?}"
pg_need_postgis
pg_start
pg_sql -c "CREATE EXTENSION meshcode" -c "CREATE EXTENSION postgis" -c "CREATE EXTENSION meshcode_postgis"
# The plugin as the Debian package installs it, on the package the other cases use: a second copy
# of the module in one process would raise its own MeshCodeError class.
mkdir "$pg_work/plugins"
cp -R "$PLUGIN_DIR/meshcode_processing" "$pg_work/plugins/"
rm -rf "$pg_work/plugins/meshcode_processing/lib/meshcode"
PLUGIN_DIR=$pg_work/plugins PGHOST=$pg_socket PSQL=$PG_BINDIR/psql PYTHONPATH=$PYTHON_PACKAGE PYTHONDONTWRITEBYTECODE=1 QT_QPA_PLATFORM=offscreen \
  "$PYTHON" -m pytest -q -p no:cacheprovider "$(dirname "$0")/test_agreement.py"
