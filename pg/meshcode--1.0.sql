-- meshcode 1.0: regional mesh codes (JIS X 0410) of positions, exact on the values given.
\echo Use "CREATE EXTENSION meshcode" to load this file. \quit

-- Level names: '1' (80 km), '2' (10 km), '5x' (5 km), '2x' (2 km), '3' (1 km), '4' (500 m),
-- '5' (250 m), '6' (125 m). A point on a cell edge belongs to the cell north or east of it.

CREATE FUNCTION meshcode(lat numeric, lon numeric, level text DEFAULT '3') RETURNS text
  AS 'MODULE_PATHNAME', 'meshcode_numeric'
  LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
COMMENT ON FUNCTION meshcode(numeric, numeric, text) IS 'mesh code of a position, exact on the decimal value';

CREATE FUNCTION meshcode(lat float8, lon float8, level text DEFAULT '3') RETURNS text
  AS 'MODULE_PATHNAME', 'meshcode_float8'
  LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
COMMENT ON FUNCTION meshcode(float8, float8, text) IS 'mesh code of a position, exact on the double''s value';

CREATE FUNCTION meshcode_level(code text) RETURNS text
  AS 'MODULE_PATHNAME', 'meshcode_level'
  LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
COMMENT ON FUNCTION meshcode_level(text) IS 'level name of a mesh code';

CREATE FUNCTION meshcode_bounds(code text) RETURNS float8[]
  AS 'MODULE_PATHNAME', 'meshcode_bounds'
  LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
COMMENT ON FUNCTION meshcode_bounds(text) IS 'south, west, north, east of a cell in degrees (nearest doubles)';

CREATE FUNCTION meshcode_center(code text) RETURNS float8[]
  AS 'MODULE_PATHNAME', 'meshcode_center'
  LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
COMMENT ON FUNCTION meshcode_center(text) IS 'latitude, longitude of the centre of a cell in degrees (nearest doubles)';

CREATE FUNCTION meshcode_parent(code text, level text) RETURNS text
  AS 'MODULE_PATHNAME', 'meshcode_parent'
  LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
COMMENT ON FUNCTION meshcode_parent(text, text) IS 'code of the cell of a coarser level that holds the cell';

CREATE FUNCTION meshcode_children(code text, level text) RETURNS SETOF text
  AS 'MODULE_PATHNAME', 'meshcode_children'
  LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE ROWS 100;
COMMENT ON FUNCTION meshcode_children(text, text) IS 'codes of the cells of a finer level inside the cell, in code order';

CREATE FUNCTION meshcode_neighbours(code text) RETURNS SETOF text
  AS 'MODULE_PATHNAME', 'meshcode_neighbours'
  LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE ROWS 8;
COMMENT ON FUNCTION meshcode_neighbours(text) IS 'codes of the up to eight cells around the cell, in code order';

CREATE FUNCTION meshcode_cover(south numeric, west numeric, north numeric, east numeric, level text)
  RETURNS SETOF text
  AS 'MODULE_PATHNAME', 'meshcode_cover_box'
  LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE ROWS 1000;
COMMENT ON FUNCTION meshcode_cover(numeric, numeric, numeric, numeric, text)
  IS 'codes of the cells overlapping the box by more than zero area, in code order';
