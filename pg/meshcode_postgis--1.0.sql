-- meshcode_postgis 1.0: regional mesh cells as PostGIS polygons, and the cells covering a polygon.
\echo Use "CREATE EXTENSION meshcode_postgis CASCADE" to load this file. \quit

-- The cell as a polygon in longitude and latitude (SRID 4326): the exterior ring runs
-- counter-clockwise from the south-west corner, through the doubles nearest the exact corners.
CREATE FUNCTION meshcode_geom(code text) RETURNS geometry(Polygon, 4326)
  LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE
  AS $$
    SELECT ST_SetSRID(ST_MakePolygon(ST_MakeLine(ARRAY[
             ST_MakePoint(side[2], side[1]), ST_MakePoint(side[4], side[1]),
             ST_MakePoint(side[4], side[3]), ST_MakePoint(side[2], side[3]),
             ST_MakePoint(side[2], side[1])])), 4326)
      FROM meshcode_bounds(code) AS bounds(side)
  $$;
COMMENT ON FUNCTION meshcode_geom(text) IS 'the cell of a mesh code as a polygon (SRID 4326)';

CREATE FUNCTION meshcode_cover_wkb(wkb bytea, srid integer, level text) RETURNS SETOF text
  AS 'MODULE_PATHNAME', 'meshcode_cover_wkb'
  LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE ROWS 1000;
COMMENT ON FUNCTION meshcode_cover_wkb(bytea, integer, text)
  IS 'cells overlapping a polygon or multipolygon given as well-known binary (used by meshcode_cover)';

-- Cells whose area overlaps the polygon's by more than zero, exact on the coordinates' doubles.
CREATE FUNCTION meshcode_cover(geom geometry, level text) RETURNS SETOF text
  LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE ROWS 1000
  AS $$ SELECT meshcode_cover_wkb(ST_AsBinary(ST_Force2D(geom)), ST_SRID(geom), level) $$;
COMMENT ON FUNCTION meshcode_cover(geometry, text)
  IS 'codes of the cells overlapping a polygon or multipolygon by more than zero area, in code order';

CREATE FUNCTION meshcode_cover_wkb(wkb bytea, srid integer, level text, mode text) RETURNS SETOF text
  AS 'MODULE_PATHNAME', 'meshcode_cover_wkb'
  LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE ROWS 1000;
COMMENT ON FUNCTION meshcode_cover_wkb(bytea, integer, text, text)
  IS 'cells of a polygon or multipolygon given as well-known binary, by mode (used by meshcode_cover)';

-- By mode: overlap (as above), centre (cells whose centre is inside; a centre on the boundary
-- counts as the point just east of it, just north on an east-west boundary) or inside.
CREATE FUNCTION meshcode_cover(geom geometry, level text, mode text) RETURNS SETOF text
  LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE ROWS 1000
  AS $$ SELECT meshcode_cover_wkb(ST_AsBinary(ST_Force2D(geom)), ST_SRID(geom), level, mode) $$;
COMMENT ON FUNCTION meshcode_cover(geometry, text, text)
  IS 'codes of the cells of a polygon or multipolygon by mode: overlap, centre or inside, in code order';

-- The union of the cells of a group as a MultiPolygon (SRID 4326): one polygon for each set of
-- cells joined by their sides, holes included, exact grid corners, exteriors counter-clockwise
-- and holes clockwise. NULL codes are left out; a group of none gives an empty MultiPolygon.
CREATE FUNCTION meshcode_dissolve_final(codes text[]) RETURNS geometry
  LANGUAGE sql IMMUTABLE PARALLEL SAFE
  AS $$ SELECT ST_SetSRID(ST_GeomFromWKB(meshcode_dissolve_wkb(coalesce(codes, '{}'))), 4326) $$;
CREATE AGGREGATE meshcode_dissolve(text) (
  SFUNC = array_append,
  STYPE = text[],
  FINALFUNC = meshcode_dissolve_final
);
COMMENT ON AGGREGATE meshcode_dissolve(text) IS 'the union of the cells of a group as a MultiPolygon';
