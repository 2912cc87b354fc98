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
  IS 'the point of a position written as text, in JGD2011 (SRID 6668), longitude first';

-- What 1.2 refuses in a polygon's cover (the module does it for every version): coordinates that
-- are no longitudes and latitudes in degrees (metres with SRID 0 as a shapefile without .prj
-- leaves them, latitude first), a geometry wholly outside the area of codes, a line or a point.
