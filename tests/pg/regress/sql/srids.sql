-- Covers and cells across the systems used in Japan: 4326, 6668 and 4612 as they are, any other
-- SRID through JGD2011; tables of cells registered in geometry_columns by a cast.
CREATE TABLE town AS SELECT ST_GeomFromText('POLYGON((139.70123 35.66087,139.73071 35.66311,139.72043 35.68033,139.70123 35.66087))', 6668) AS geom;
SELECT srid, string_agg(code, ' ' ORDER BY code) AS cells
  FROM (VALUES (6668), (4326), (4612), (6677)) v(srid),
       LATERAL meshcode_cover(CASE WHEN srid IN (4326, 4612) THEN ST_SetSRID((SELECT geom FROM town), srid)
                                   ELSE ST_Transform((SELECT geom FROM town), srid) END, '3') AS code
 GROUP BY srid ORDER BY srid;
-- Tokyo-datum coordinates are not JGD2011's: the same numbers lie some 400 m to the south-east.
SELECT string_agg(code, ' ' ORDER BY code) AS tokyo_datum FROM meshcode_cover(ST_SetSRID((SELECT geom FROM town), 4301), '3') AS code;
SELECT ST_AsText(meshcode_geom('53393599', 6668)) AS jgd2011, ST_SRID(meshcode_geom('53393599', 6668)) AS srid;
SELECT ST_AsText(ST_SnapToGrid(meshcode_geom('53393599', 6677), 0.001)) AS plane_ix;
SELECT count(*) AS cells_meeting_town FROM meshcode_children('533935', '3') AS c, town
 WHERE ST_Intersects(meshcode_geom(c, 6668), town.geom);
CREATE TABLE cells_4326 AS SELECT c AS code, meshcode_geom(c)::geometry(Polygon, 4326) AS cell
  FROM meshcode_cover((SELECT geom FROM town), '3') AS c;
CREATE TABLE cells_6668 AS SELECT c AS code, meshcode_geom(c, 6668)::geometry(Polygon, 6668) AS cell
  FROM meshcode_cover((SELECT geom FROM town), '3') AS c;
CREATE VIEW cells_6677 AS SELECT c AS code, meshcode_geom(c, 6677)::geometry(Polygon, 6677) AS cell
  FROM meshcode_cover((SELECT geom FROM town), '3') AS c;
CREATE TABLE cells_dissolved AS SELECT meshcode_dissolve(c)::geometry(MultiPolygon, 4326) AS cells
  FROM meshcode_cover((SELECT geom FROM town), '3') AS c;
CREATE TABLE cells_uncast AS SELECT meshcode_geom(c) AS cell FROM meshcode_cover((SELECT geom FROM town), '3') AS c;
SELECT f_table_name, f_geometry_column, type, srid FROM geometry_columns WHERE f_table_name LIKE 'cells%' ORDER BY 1;
SELECT meshcode_cover_wkb(ST_AsBinary((SELECT geom FROM town)), 3857, '3');
DROP VIEW cells_6677;
