-- meshcode_postgis 1.1 to 1.2: the point of a position written as text. Needs meshcode 1.2:
-- update meshcode first.
\echo Use "ALTER EXTENSION meshcode_postgis UPDATE TO '1.2'" to load this file. \quit

-- The point of two position texts (decimal, degrees-minutes-seconds, full-width) in JGD2011
-- (SRID 6668), longitude first, through the nearest doubles of the exact angles: a column of
-- texts made a geometry column. A text that does not read raises 22023 with meshcode's words.
CREATE FUNCTION meshcode_point(lat text, lon text) RETURNS geometry(Point, 6668)
  LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE
  AS $$ SELECT ST_SetSRID(ST_MakePoint(p[2], p[1]), 6668) FROM meshcode_position(lat, lon) AS pos(p) $$;
COMMENT ON FUNCTION meshcode_point(text, text)
  IS 'the point of a position written as text, in JGD2011 (SRID 6668), longitude first, at the doubles nearest the exact angles';

-- What 1.2 refuses in a polygon's cover (the module does it for every version): coordinates that
-- are no longitudes and latitudes in degrees (metres with SRID 0 as a shapefile without .prj
-- leaves them, latitude first), a geometry wholly outside the area of codes, a line or a point.

-- What each function of 1.0 and 1.1 does, said whole for \df+ and the SQL reference page.
COMMENT ON FUNCTION meshcode_geom(text)
  IS 'the cell of a mesh code as a polygon (SRID 4326), counter-clockwise from the south-west corner';
COMMENT ON FUNCTION meshcode_geom(text, integer)
  IS 'the cell of a mesh code as a polygon in the SRID, its corners transformed from 6668 where the SRID is not longitude and latitude; meshcode_geom(code) is meshcode_geom(code, 4326)';
COMMENT ON FUNCTION meshcode_cover(geometry, text)
  IS 'codes of the cells overlapping a polygon or multipolygon in any SRID by more than zero area, in code order';
COMMENT ON FUNCTION meshcode_cover(geometry, text, text)
  IS 'codes of the cells of a polygon or multipolygon in any SRID by mode: overlap, centre or inside, in code order';
COMMENT ON FUNCTION meshcode(geometry, text)
  IS 'mesh code of a point in any SRID, exact on its coordinates; NULL for the empty point; another geometry type is refused, naming it';
COMMENT ON FUNCTION meshcode_dissolve_final(text[])
  IS 'the MultiPolygon of an array of codes in SRID 4326 (the final function of meshcode_dissolve)';
COMMENT ON AGGREGATE meshcode_dissolve(text)
  IS 'the union of the cells of a group as a MultiPolygon in SRID 4326: valid polygons with holes, as meshcode dissolve';
