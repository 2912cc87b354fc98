-- The tables the manual's SQL examples read, in a schema of their own; regress.sh puts the
-- examples after this, page by page, as the file "manual".
CREATE SCHEMA manual;
SET search_path = manual, public;
CREATE TABLE sheet (id int, lat text, lon text);
INSERT INTO sheet VALUES
  (1, '35°40''52.45"', '139°46''1.65"'), (2, '３５．６８１２３６', '１３９．７６７１２５'), (3, '35度40分52.45秒', '139.767125'),
  (4, '35°60''', '139'), (5, '35.6', '139°60''30"'), (6, '', '139');
CREATE TABLE districts (name text, geom geometry(Polygon, 6668));
INSERT INTO districts VALUES
  ('杉並区', ST_GeomFromText('POLYGON((139.59 35.66,139.68 35.66,139.68 35.72,139.59 35.72,139.59 35.66))', 6668));
