-- A database that used 1.0, with a view and an expression index on its functions, updated to
-- 1.1 and then to 1.2: the views and the index still answer, and the functions are those of a
-- new 1.2 database.
CREATE TABLE fresh_functions AS
  SELECT p.oid::regprocedure::text AS signature, p.prosrc, p.provolatile, p.proisstrict, p.proparallel, p.prorows,
         obj_description(p.oid, 'pg_proc') AS comment
    FROM pg_proc p JOIN pg_depend d ON d.objid = p.oid AND d.classid = 'pg_proc'::regclass AND d.deptype = 'e'
    JOIN pg_extension e ON e.oid = d.refobjid WHERE e.extname IN ('meshcode', 'meshcode_postgis');
DROP EXTENSION meshcode_postgis;
DROP EXTENSION meshcode;
CREATE EXTENSION meshcode VERSION '1.0';
CREATE EXTENSION meshcode_postgis VERSION '1.0';
SELECT extname, extversion FROM pg_extension WHERE extname LIKE 'meshcode%' ORDER BY 1;
CREATE TABLE observations (id bigint, lat numeric(9,6), lon numeric(9,6));
INSERT INTO observations
  SELECT i, 35 + (i % 97) * 0.01, 139 + (i % 89) * 0.01 FROM generate_series(1, 5000) AS i;
CREATE INDEX observations_code ON observations (meshcode(lat, lon, '3'));
CREATE VIEW cell_counts AS
  SELECT meshcode(lat, lon, '3') AS code, count(*) AS n, meshcode_geom(meshcode(lat, lon, '3')) AS cell
    FROM observations GROUP BY 1;
CREATE VIEW town_cells AS
  SELECT meshcode_cover(ST_GeomFromText('POLYGON((139.1 35.1,139.3 35.1,139.2 35.3,139.1 35.1))', 4326), '2') AS code;
-- An untyped literal pair in 1.0 resolves to meshcode(float8, float8): the doubles below the
-- edges, a cell south-west. The view keeps that function after the update; a new statement in
-- 1.1 resolves to meshcode(text, text) and reads the decimals exactly (docs/sql.md: versions and updates).
CREATE VIEW literal_codes AS SELECT meshcode('35.675', '139.7625') AS code;
CREATE TABLE before AS SELECT code, n, ST_AsText(cell) AS cell FROM cell_counts;
ALTER EXTENSION meshcode UPDATE TO '1.1';
ALTER EXTENSION meshcode_postgis UPDATE TO '1.1';
SELECT extname, extversion FROM pg_extension WHERE extname LIKE 'meshcode%' ORDER BY 1;
SELECT count(*) AS rows, count(*) FILTER (WHERE b.code IS NULL OR b.n <> c.n OR b.cell <> ST_AsText(c.cell)) AS changed
  FROM cell_counts c FULL JOIN before b USING (code);
SELECT string_agg(code, ' ' ORDER BY code) AS town FROM town_cells;
SET enable_seqscan = off;
EXPLAIN (COSTS OFF) SELECT count(*) FROM observations WHERE meshcode(lat, lon, '3') = '53392400';
SELECT count(*) AS by_index FROM observations WHERE meshcode(lat, lon, '3') = '53392400';
RESET enable_seqscan;
SELECT count(*) AS by_rows FROM observations WHERE lat >= 35.5 AND lat < 35.5 + 1 / 120.0 AND lon >= 139.5 AND lon < 139.5125;
SELECT (SELECT code FROM literal_codes) AS view_made_in_1_0, meshcode('35.675', '139.7625') AS statement_in_1_1;
-- What 1.1 added answers in the updated database.
SELECT meshcode('35°40''52.45"', '139°46''1.65"', 6) AS text_code,
       meshcode(ST_SetSRID(ST_MakePoint(139.767125, 35.681236), 6668)) AS point_code,
       meshcode(70, 139) IS NULL AS outside,
       ST_SRID(meshcode_geom('5339', 6668)) AS srid;
-- 1.1 to 1.2 keeps every answer for valid input: the answers of 1.1 kept, then compared.
CREATE TABLE answers_1_1 AS
  SELECT 'counts' AS what, string_agg(code || ':' || n || ':' || ST_AsText(cell), ' ' ORDER BY code) AS answer FROM cell_counts
  UNION ALL SELECT 'town', string_agg(code, ' ' ORDER BY code) FROM town_cells
  UNION ALL SELECT 'literal', code FROM literal_codes
  UNION ALL SELECT 'texts', meshcode('35°40''52.45"', '139°46''1.65"', 6) || ' ' || meshcode('３５．６８', '139.76', '2x')
  UNION ALL SELECT 'box', string_agg(c, ' ') FROM meshcode_cover(35.6, 139.7, 35.62, 139.73, '3', 'centre') c
  UNION ALL SELECT 'ring', string_agg(c, ' ') FROM meshcode_ring('53394611', 1) c
  UNION ALL SELECT 'srid', ST_AsText(meshcode_geom('53394611', 6677));
ALTER EXTENSION meshcode UPDATE;
ALTER EXTENSION meshcode_postgis UPDATE;
SELECT extname, extversion FROM pg_extension WHERE extname LIKE 'meshcode%' ORDER BY 1;
SELECT a.what, a.answer = b.answer AS same
  FROM answers_1_1 a JOIN (
    SELECT 'counts' AS what, string_agg(code || ':' || n || ':' || ST_AsText(cell), ' ' ORDER BY code) AS answer FROM cell_counts
    UNION ALL SELECT 'town', string_agg(code, ' ' ORDER BY code) FROM town_cells
    UNION ALL SELECT 'literal', code FROM literal_codes
    UNION ALL SELECT 'texts', meshcode('35°40''52.45"', '139°46''1.65"', 6) || ' ' || meshcode('３５．６８', '139.76', '2x')
    UNION ALL SELECT 'box', string_agg(c, ' ') FROM meshcode_cover(35.6, 139.7, 35.62, 139.73, '3', 'centre') c
    UNION ALL SELECT 'ring', string_agg(c, ' ') FROM meshcode_ring('53394611', 1) c
    UNION ALL SELECT 'srid', ST_AsText(meshcode_geom('53394611', 6677))) b USING (what)
 ORDER BY 1;
-- What 1.2 added answers in the updated database.
SELECT meshcode_try('35.6x', '139.7') IS NULL AS tried, meshcode_fault('35.6x', '139.7') AS fault,
       ST_AsText(meshcode_point('35.6', '139.7')) AS point;
-- The updated functions are exactly those of a new database.
SELECT f.signature, f.prosrc IS NOT DISTINCT FROM u.prosrc AS same_body,
       (f.provolatile, f.proisstrict, f.proparallel, f.prorows, f.comment)
         IS NOT DISTINCT FROM (u.provolatile, u.proisstrict, u.proparallel, u.prorows, u.comment) AS same_kind
  FROM fresh_functions f FULL JOIN (
    SELECT p.oid::regprocedure::text AS signature, p.prosrc, p.provolatile, p.proisstrict, p.proparallel, p.prorows,
           obj_description(p.oid, 'pg_proc') AS comment
      FROM pg_proc p JOIN pg_depend d ON d.objid = p.oid AND d.classid = 'pg_proc'::regclass AND d.deptype = 'e'
      JOIN pg_extension e ON e.oid = d.refobjid WHERE e.extname IN ('meshcode', 'meshcode_postgis')) u USING (signature)
 WHERE f.signature IS NULL OR u.signature IS NULL OR f.prosrc IS DISTINCT FROM u.prosrc
    OR (f.provolatile, f.proisstrict, f.proparallel, f.prorows, f.comment)
         IS DISTINCT FROM (u.provolatile, u.proisstrict, u.proparallel, u.prorows, u.comment);
SELECT count(*) > 20 AS functions_compared FROM fresh_functions;
