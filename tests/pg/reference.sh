# The SQL reference page against a real database: the functions and aggregates of both
# extensions, with their comments, are those scripts/sql-reference reads from the scripts, in a
# new database and in one made at 1.0 and updated (the comments of a version come with its update).
source "$(dirname "$0")/server.sh"
pg_need_postgis
pg_start
reference="$(dirname "$0")/../../scripts/sql-reference"
"$reference" --list >"$pg_work/scripts.txt" || pg_fail "scripts/sql-reference --list failed"
catalog="SELECT line FROM (
           SELECT p.oid::regprocedure::text || '|' || coalesce(obj_description(p.oid, 'pg_proc'), '') AS line
             FROM pg_proc p
             JOIN pg_depend d ON d.classid = 'pg_proc'::regclass AND d.objid = p.oid AND d.deptype = 'e'
             JOIN pg_extension e ON e.oid = d.refobjid
            WHERE e.extname IN ('meshcode', 'meshcode_postgis')) functions
          ORDER BY line COLLATE \"C\""
pg_sql -c "CREATE DATABASE fresh" -c "CREATE DATABASE updated"
pg_sql -d fresh -c "CREATE EXTENSION postgis" -c "CREATE EXTENSION meshcode" -c "CREATE EXTENSION meshcode_postgis"
pg_sql -d updated -c "CREATE EXTENSION postgis" -c "CREATE EXTENSION meshcode VERSION '1.0'" \
  -c "CREATE EXTENSION meshcode_postgis VERSION '1.0'" \
  -c "ALTER EXTENSION meshcode UPDATE" -c "ALTER EXTENSION meshcode_postgis UPDATE"
for db in fresh updated; do
  pg_sql -d "$db" -c "$catalog" >"$pg_work/$db.txt"
  diff -u "$pg_work/scripts.txt" "$pg_work/$db.txt" >&2 ||
    pg_fail "the $db database's functions and comments differ from what scripts/sql-reference reads (- scripts, + database)"
done
echo "$(wc -l <"$pg_work/scripts.txt") functions, with their comments, as the reference reads them"
