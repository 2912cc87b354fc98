-- The code of a position in every type: exact values, levels by name and by number, NULL where
-- there is no cell, 22023 for what is no position, level or code.
SELECT meshcode(35.681236, 139.767125) AS numeric_code,
       meshcode(35.681236::float8, 139.767125::float8, '2x') AS float8_code,
       meshcode(35.681236, 139.767125, 6) AS level_number;
-- 35.675 and 139.7625 are the cell's south and west edges as decimals; the doubles lie below them.
SELECT meshcode(35.675, 139.7625) AS on_edge, meshcode(35.675::float8, 139.7625::float8) AS double_below,
       meshcode('35.675', '139.7625') AS quoted_literals;
-- Outside the area of mesh codes: NULL.
SELECT lat, lon, meshcode(lat, lon) IS NULL AS no_cell
  FROM (VALUES (66.67, 139.0), (6.66, 139.0), (35.0, 200), (35.0, 109.99), (-35.0, 139.0), (90, 139)) v(lat, lon);
SELECT count(*) AS codes, count(code) AS cells
  FROM (SELECT meshcode(lat, lon, '1') AS code FROM (VALUES (35.6, 139.7), (40.7, -74.0), (51.5, -0.1), (NULL, 1.0)) v(lat, lon)) c;
SELECT meshcode(35.6, 139.7, NULL) IS NULL AS null_level;
-- No position, no level.
SELECT meshcode(90.5, 139.0);
SELECT meshcode(-95::float8, 139::float8);
SELECT meshcode('NaN'::numeric, 139.0);
SELECT meshcode(35::float8, 'Infinity'::float8);
SELECT meshcode(35.0, 139.0, '7');
SELECT meshcode(35.0, 139.0, 0);
SELECT meshcode_level('5339x');
