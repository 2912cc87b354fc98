-- What meshcode cover refuses, SQL refuses with the same words: a box in another order than
-- south, west, north, east, beyond the latitudes or longitudes, wholly outside the area of codes;
-- a polygon that is not in degrees (metres with SRID 0, latitude first) or not a polygon; steps
-- below 0. The message is the model's, the detail ends with the fault's name.
\set VERBOSITY default
SELECT meshcode_cover(139.5, 35.5, 140, 36, '3');
SELECT meshcode_cover(36, 139.5, 35.5, 140, '3');
SELECT meshcode_cover(35.5, 140, 36, 139.5, '3', 'inside');
SELECT meshcode_cover(95, 139.5, 96, 140, '3');
SELECT meshcode_cover(35.5, -190, 36, 140, '3');
SELECT meshcode_cover(-10, 0, -5, 10, '1');
SELECT meshcode_cover(35.5, 139.5, 'NaN', 140, '3');
-- A box of no area inside the area passes, and covers nothing; the edges of the area are boxes.
SELECT count(*) AS flat FROM meshcode_cover(35.5, 139.5, 35.5, 140, '3');
SELECT count(*) AS first_level FROM meshcode_cover(-90, -180, 90, 360, '1');
-- A shapefile without .prj in plane rectangular metres: SRID 0, ±10 000 m.
SELECT meshcode_cover('POLYGON((-10000 -10000,10000 -10000,10000 10000,-10000 10000,-10000 -10000))'::geometry, '3');
-- Latitude first.
SELECT meshcode_cover(ST_GeomFromText('POLYGON((35.5 139.5,35.5 140,36 140,36 139.5,35.5 139.5))', 4326), '3');
SELECT meshcode_cover(ST_GeomFromText('POLYGON((0 0,10 0,10 5,0 5,0 0))', 4326), '1', 'centre');
SELECT meshcode_cover('LINESTRING(139 35,140 36)'::geometry, '3');
-- The same square with its SRID is transformed and covered.
SELECT count(*) AS cells FROM meshcode_cover(
  ST_SetSRID('POLYGON((-10000 -10000,10000 -10000,10000 10000,-10000 10000,-10000 -10000))'::geometry, 6677), '3');
SELECT meshcode_ring('5339', -1);
SELECT meshcode_disk('5339', -5);
SELECT string_agg(c, ' ') AS ring_0 FROM meshcode_ring('5339', 0) c;
-- Codes as the windows copy them: ".", an elevation code, "N"; read as their cells everywhere.
SELECT code, meshcode_level(code) AS level, meshcode_bounds(code) AS bounds, meshcode_parent(code, '2') AS parent
  FROM (VALUES ('53394611.12N'), ('53394611N'), ('53394611.'), ('53394611.-3'), ('533946.235')) v(code);
SELECT meshcode_geom('53394611.12N') = meshcode_geom('53394611') AS same_cell,
       meshcode_distance('53394611.12N', '53394612N') AS steps;
SELECT meshcode_level('53394611.1N');
SELECT meshcode_level('53394611.12X');
SELECT meshcode_level('53394611x');
