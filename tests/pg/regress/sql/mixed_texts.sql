-- A column of mixed position texts: meshcode_try gives the code or NULL, meshcode_fault the
-- fault's name and meshcode_fault_message meshcode's words where there is no code; meshcode_point
-- the point of two texts in JGD2011.
CREATE TABLE sheet (n int, lat text, lon text);
INSERT INTO sheet VALUES
  (1, '35°40''52.45"', '139°46''1.65"'), (2, '３５．６８１２３６', '１３９．７６７１２５'), (3, '35度40分52.45秒', '139.767125'),
  (4, '35.6x', '139.7'), (5, '35°60''', '139'), (6, '3540', '139'), (7, '', '139'), (8, '70', '139'),
  (9, '95', '139'), (10, '35.6', '139°44''5e1"'), (11, NULL, '139');
SELECT n, lat, lon, meshcode_try(lat, lon) AS code, meshcode_fault(lat, lon) AS fault,
       meshcode_fault_message(lat, lon) AS message
  FROM sheet ORDER BY n;
SELECT count(*) AS rows, count(meshcode_try(lat, lon, '6')) AS coded,
       count(*) FILTER (WHERE meshcode_try(lat, lon, '6') IS NULL AND meshcode_fault(lat, lon, '6') IS NULL) AS unexplained
  FROM sheet WHERE lat IS NOT NULL;
-- The level is the query's: a bad one raises, as meshcode() does.
SELECT meshcode_try('35.6', '139.7', '7');
SELECT n, ST_AsText(meshcode_point(lat, lon)) AS point, ST_SRID(meshcode_point(lat, lon)) AS srid
  FROM sheet WHERE n IN (1, 2, 8) ORDER BY n;
SELECT meshcode(meshcode_point('35.681236', '139.767125'), '6') = meshcode('35.681236', '139.767125', '6') AS same_cell,
       ST_AsText(meshcode_point('40.7', '-74')) AS outside_still_a_point;
SELECT meshcode_point('95', '139');
SELECT meshcode_point('35.6', '139°60''');
SELECT meshcode_position('35°40''52.45"', '139°46''1.65"') AS position;
