-- meshcode 1.0 to 1.1: position texts, levels given as numbers, a point's code for meshcode_postgis,
-- and NULL instead of an error for a place outside the area of mesh codes.
\echo Use "ALTER EXTENSION meshcode UPDATE TO '1.1'" to load this file. \quit

-- A place outside the area (6°40′ N to 66°40′ N, 110° E to 200° E) has no cell: NULL, so that one
-- foreign row does not stop a query over a table of mixed data. A value that is no position (NaN,
-- a latitude beyond ±90°), a bad level or code still raise SQLSTATE 22023. The module gives the
-- functions of 1.0 that behaviour as soon as it is installed; the comments follow here.
COMMENT ON FUNCTION meshcode(numeric, numeric, text)
  IS 'mesh code of a position, exact on the decimal value; NULL outside the area of mesh codes';
COMMENT ON FUNCTION meshcode(float8, float8, text)
  IS 'mesh code of a position, exact on the double''s value; NULL outside the area of mesh codes';

-- Position texts as people and files write them: decimal degrees, degrees-minutes-seconds by
-- their marks (35°40'30.5", 35度40分30.5秒), full-width digits; read exactly. A text the reader
-- cannot read raises 22023 with the reader's words in the detail. Quoted literals now resolve
-- here: meshcode('35.675', '139.7625') is read as the decimals it shows.
CREATE FUNCTION meshcode(lat text, lon text, level text DEFAULT '3') RETURNS text
  AS 'MODULE_PATHNAME', 'meshcode_text'
  LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
COMMENT ON FUNCTION meshcode(text, text, text)
  IS 'mesh code of a position written as text (decimal, degrees-minutes-seconds, full-width), exact';

-- A level given as a number, 1 to 6, for the levels whose names are numbers.
CREATE FUNCTION meshcode(lat numeric, lon numeric, level integer) RETURNS text
  AS 'MODULE_PATHNAME', 'meshcode_numeric_level_number'
  LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
COMMENT ON FUNCTION meshcode(numeric, numeric, integer)
  IS 'mesh code of a position at a level given as a number (1 to 6), exact on the decimal value';
CREATE FUNCTION meshcode(lat float8, lon float8, level integer) RETURNS text
  AS 'MODULE_PATHNAME', 'meshcode_float8_level_number'
  LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
COMMENT ON FUNCTION meshcode(float8, float8, integer)
  IS 'mesh code of a position at a level given as a number (1 to 6), exact on the double''s value';
CREATE FUNCTION meshcode(lat text, lon text, level integer) RETURNS text
  AS 'MODULE_PATHNAME', 'meshcode_text_level_number'
  LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
COMMENT ON FUNCTION meshcode(text, text, integer)
  IS 'mesh code of a position written as text at a level given as a number (1 to 6)';

CREATE FUNCTION meshcode_point_wkb(wkb bytea, level text) RETURNS text
  AS 'MODULE_PATHNAME', 'meshcode_point_wkb'
  LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
COMMENT ON FUNCTION meshcode_point_wkb(bytea, text)
  IS 'mesh code of a point given as well-known binary in longitude and latitude (used by meshcode(geometry))';
