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

CREATE FUNCTION meshcode_cover(south numeric, west numeric, north numeric, east numeric, level text, mode text)
  RETURNS SETOF text
  AS 'MODULE_PATHNAME', 'meshcode_cover_box'
  LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE ROWS 1000;
COMMENT ON FUNCTION meshcode_cover(numeric, numeric, numeric, numeric, text, text)
  IS 'codes of the cells of the box by mode: overlap, centre (centres on the south and west sides in) or inside';

-- A step goes to any of the eight cells around, diagonals included, across first-level edges.
CREATE FUNCTION meshcode_ring(code text, k integer) RETURNS SETOF text
  AS 'MODULE_PATHNAME', 'meshcode_ring'
  LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE ROWS 8;
COMMENT ON FUNCTION meshcode_ring(text, integer) IS 'codes of the cells exactly k steps from the cell, in code order';

CREATE FUNCTION meshcode_disk(code text, k integer) RETURNS SETOF text
  AS 'MODULE_PATHNAME', 'meshcode_disk'
  LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE ROWS 9;
COMMENT ON FUNCTION meshcode_disk(text, integer)
  IS 'codes of the cells at most k steps from the cell, the cell included, in code order';

CREATE FUNCTION meshcode_distance(a text, b text) RETURNS bigint
  AS 'MODULE_PATHNAME', 'meshcode_distance'
  LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
COMMENT ON FUNCTION meshcode_distance(text, text)
  IS 'steps between two cells of one level: the larger of the row and column differences';

-- 1 > 2 > 5x > 3 > 4 > 5 > 6; a 2x cell counts as its four third-level cells (it does not fit
-- in a 5x cell), and no 2x cell comes out of meshcode_compact.
CREATE FUNCTION meshcode_compact(codes text[]) RETURNS SETOF text
  AS 'MODULE_PATHNAME', 'meshcode_compact'
  LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE ROWS 100;
COMMENT ON FUNCTION meshcode_compact(text[])
  IS 'the fewest cells covering exactly the codes'' cells, in the order of the code texts';

CREATE FUNCTION meshcode_uncompact(codes text[], level text) RETURNS SETOF text
  AS 'MODULE_PATHNAME', 'meshcode_uncompact'
  LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE ROWS 1000;
COMMENT ON FUNCTION meshcode_uncompact(text[], text)
  IS 'the cells of the level that make up the codes'' cells, each once, in code order';

CREATE FUNCTION meshcode_area(code text) RETURNS float8
  AS 'MODULE_PATHNAME', 'meshcode_area'
  LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
COMMENT ON FUNCTION meshcode_area(text)
  IS 'area of the cell in km2 on the GRS80 ellipsoid, its sides rhumb lines (GeographicLib)';

CREATE FUNCTION meshcode_dissolve_wkb(codes text[]) RETURNS bytea
  AS 'MODULE_PATHNAME', 'meshcode_dissolve_wkb'
  LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
COMMENT ON FUNCTION meshcode_dissolve_wkb(text[])
  IS 'the union of the cells as a MultiPolygon in well-known binary (used by meshcode_dissolve)';
