-- meshcode_postgis 1.0 to 1.1: geometries in any SRID PostGIS knows, cells in any SRID, and the
-- code of a point.
\echo Use "ALTER EXTENSION meshcode_postgis UPDATE TO '1.1'" to load this file. \quit

-- A geometry in the longitude and latitude the grid is drawn on. WGS 84 (4326), JGD2011 (6668)
-- and JGD2000 (4612) are taken as they are, and so is SRID 0; every other system, the plane
-- rectangular ones of JGD2011 (6669 to 6687) and the Tokyo datum (4301, whose positions are not
-- on the JGD grid) among them, is transformed to JGD2011 by ST_Transform.
CREATE FUNCTION meshcode_lonlat_srid(srid integer) RETURNS boolean
  LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE
  AS $$ SELECT srid IN (4326, 6668, 4612, 0) $$;
COMMENT ON FUNCTION meshcode_lonlat_srid(integer)
  IS 'whether the grid''s longitude and latitude are taken as they are in the SRID: 4326, 6668, 4612 and 0';
CREATE FUNCTION meshcode_lonlat(geom geometry) RETURNS geometry
  LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE
  AS $$ SELECT CASE WHEN meshcode_lonlat_srid(ST_SRID(geom)) THEN geom ELSE ST_Transform(geom, 6668) END $$;
COMMENT ON FUNCTION meshcode_lonlat(geometry)
  IS 'the geometry in longitude and latitude: 4326, 6668, 4612 and 0 as they are, any other SRID transformed to 6668';

CREATE OR REPLACE FUNCTION meshcode_cover(geom geometry, level text) RETURNS SETOF text
  LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE ROWS 1000
  AS $$ SELECT meshcode_cover_wkb(ST_AsBinary(ST_Force2D(g)), ST_SRID(g), level) FROM meshcode_lonlat(geom) AS g $$;
CREATE OR REPLACE FUNCTION meshcode_cover(geom geometry, level text, mode text) RETURNS SETOF text
  LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE ROWS 1000
  AS $$ SELECT meshcode_cover_wkb(ST_AsBinary(ST_Force2D(g)), ST_SRID(g), level, mode) FROM meshcode_lonlat(geom) AS g $$;

-- The cell in a given SRID: its longitude and latitude as they are in 4326, 6668, 4612 and 0,
-- otherwise its corners transformed from JGD2011 by ST_Transform (the sides stay straight lines
-- between them). PostgreSQL keeps no type modifier of a function's result: a table or view that
-- is to register as Polygon with its SRID casts it, meshcode_geom(code, 6668)::geometry(Polygon, 6668).
CREATE FUNCTION meshcode_geom(code text, srid integer) RETURNS geometry
  LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE
  AS $$
    SELECT CASE WHEN meshcode_lonlat_srid(srid) THEN ST_SetSRID(meshcode_geom(code), srid)
                ELSE ST_Transform(ST_SetSRID(meshcode_geom(code), 6668), srid) END
  $$;
COMMENT ON FUNCTION meshcode_geom(text, integer) IS 'the cell of a mesh code as a polygon in the SRID';

-- The code of a point in any SRID, as above; NULL for the empty point and outside the area. A
-- geometry of another type raises 22023 naming its type.
CREATE FUNCTION meshcode(geom geometry, level text DEFAULT '3') RETURNS text
  LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE
  AS $$ SELECT meshcode_point_wkb(ST_AsBinary(ST_Force2D(meshcode_lonlat(geom))), level) $$;
COMMENT ON FUNCTION meshcode(geometry, text) IS 'mesh code of a point, exact on its coordinates';
CREATE FUNCTION meshcode(geom geometry, level integer) RETURNS text
  LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE
  AS $$ SELECT meshcode_point_wkb(ST_AsBinary(ST_Force2D(meshcode_lonlat(geom))), level::text) $$;
COMMENT ON FUNCTION meshcode(geometry, integer) IS 'mesh code of a point at a level given as a number (1 to 6)';
