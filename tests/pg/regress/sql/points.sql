-- The code of a point in any SRID; NULL for the empty point and outside the area. The Tokyo
-- datum's coordinates of a place go through ST_Transform to the place's cell; taken as they stand
-- they would lie some 400 m away.
SELECT srid, meshcode(ST_Transform(ST_SetSRID(ST_MakePoint(139.767125, 35.681236), 6668), srid), '6') AS code
  FROM (VALUES (6668), (4326), (4612), (6677), (3857), (4301)) v(srid);
SELECT meshcode(ST_SetSRID(ST_MakePoint(139.767125, 35.681236), 4301), '6') AS numbers_in_tokyo_datum,
       meshcode(35.681236, 139.767125, '6') AS numbers_in_jgd2011;
SELECT meshcode('POINT(139.767125 35.681236)'::geometry) AS no_srid,
       meshcode('POINT Z(139.767125 35.681236 40)'::geometry, 4) AS with_z,
       meshcode('POINT EMPTY'::geometry) IS NULL AS empty,
       meshcode(ST_SetSRID(ST_MakePoint(-74.0, 40.7), 4326)) IS NULL AS outside;
SELECT meshcode('LINESTRING(139 35,140 36)'::geometry);
SELECT meshcode('SRID=6668;POLYGON((139 35,140 35,140 36,139 35))'::geometry, '3');
SELECT meshcode('POINT(139.7 95)'::geometry);
SELECT meshcode('POINT(139.7 35.6)'::geometry, '9');
