-- Position texts read by the coordinate reader: every form it takes, and its words for a text it
-- cannot read.
SELECT lat, lon, meshcode(lat, lon, '6') AS code
  FROM (VALUES ('35.681236', '139.767125'),
               ('35°40''52.45"', '139°46''1.65"'),
               ('35度40分52.45秒', '139度46分1.65秒'),
               ('３５．６８１２３６', '１３９．７６７１２５'),
               ('35°40′52.45″', '139°46′1.65″'),
               (' 35° 40'' 52.45'''' ', '　139°46''1.65'),
               ('3.5681236e1', '+139.767125'),
               ('35.675', '139.7625')) v(lat, lon);
SELECT meshcode('35.6', '139.7', 4) AS level_number, meshcode('66°40''', '139') IS NULL AS outside;
SELECT meshcode('35°60''', '139');
SELECT meshcode('3540', '139');
SELECT meshcode('35', '139°44''5e1"');
SELECT meshcode('', '139');
SELECT meshcode('−35', '139');
SELECT meshcode('90°0''1"', '139');
