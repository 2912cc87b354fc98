-- meshcode 1.1 to 1.2: a column of mixed position texts coded without an exception wrapper, the
-- position of two texts, and the refusals every other surface makes.
\echo Use "ALTER EXTENSION meshcode UPDATE TO '1.2'" to load this file. \quit

-- What 1.2 refuses, with SQLSTATE 22023 and the words meshcode writes, where 1.1 answered rows
-- that meant nothing: a box given in another order than south, west, north, east, beyond the
-- latitudes and longitudes or wholly outside the area of codes; a polygon not in degrees (metres
-- with SRID 0, latitude first); a negative number of steps. Codes as the windows copy them
-- ("53394611.12N") now read as their cells. Every answer 1.1 gave for valid input is kept. The
-- module gives the functions of 1.1 that behaviour as soon as it is installed; the comments
-- follow here.
COMMENT ON FUNCTION meshcode_ring(text, integer)
  IS 'codes of the cells exactly k steps from the cell, in code order; a negative k is refused';
COMMENT ON FUNCTION meshcode_disk(text, integer)
  IS 'codes of the cells at most k steps from the cell, the cell included, in code order; a negative k is refused';

-- A column of position texts of every kind, some of which do not read: meshcode_try gives NULL
-- where meshcode(text, text, level) raises an error or gives NULL (a text the reader refuses, a
-- latitude beyond ±90°, a place outside the area), meshcode_fault the fault's stable name
-- ('PositionSyntax', 'OutsideArea', ...) and meshcode_fault_message the English words meshcode
-- writes; both NULL where there is a code. A bad level still raises 22023: it is the query's.
CREATE FUNCTION meshcode_try(lat text, lon text, level text DEFAULT '3') RETURNS text
  AS 'MODULE_PATHNAME', 'meshcode_try'
  LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
COMMENT ON FUNCTION meshcode_try(text, text, text)
  IS 'mesh code of a position written as text, or NULL where there is none (meshcode_fault says why)';
CREATE FUNCTION meshcode_fault(lat text, lon text, level text DEFAULT '3') RETURNS text
  AS 'MODULE_PATHNAME', 'meshcode_fault'
  LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
COMMENT ON FUNCTION meshcode_fault(text, text, text)
  IS 'why meshcode_try gives NULL: the fault''s name (PositionSyntax, OutsideArea, ...); NULL where there is a code';
CREATE FUNCTION meshcode_fault_message(lat text, lon text, level text DEFAULT '3') RETURNS text
  AS 'MODULE_PATHNAME', 'meshcode_fault_message'
  LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
COMMENT ON FUNCTION meshcode_fault_message(text, text, text)
  IS 'why meshcode_try gives NULL, in the words meshcode writes (the position "35°60''" has minutes of 60 or more); NULL where there is a code';

-- Latitude and longitude (the doubles nearest the exact angles) of two position texts read as
-- meshcode(text, text, level) reads them; used by meshcode_postgis's meshcode_point. A place
-- outside the area of codes is still a position; a text that does not read raises 22023.
CREATE FUNCTION meshcode_position(lat text, lon text) RETURNS float8[]
  AS 'MODULE_PATHNAME', 'meshcode_position'
  LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
COMMENT ON FUNCTION meshcode_position(text, text)
  IS 'latitude, longitude in degrees of a position written as text (nearest doubles of the exact angles; used by meshcode_point)';

-- Codes as the windows copy them into a spreadsheet ("53394611.12N", and the 2x code in the
-- windows' row and column with twofold_form 'row-column') as the standard's code, for a column
-- that joins with the national statistics. Every other function reads the standard's 2x form.
CREATE FUNCTION meshcode_standard_code(code text, twofold_form text DEFAULT 'standard') RETURNS text
  AS 'MODULE_PATHNAME', 'meshcode_standard_code'
  LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
COMMENT ON FUNCTION meshcode_standard_code(text, text)
  IS 'the standard''s code of a code: the windows'' extension left out, a 2x code read in twofold_form (standard or row-column); meshcode_standard_code(''553963225.12N'', ''row-column'') is 553963445';

-- What each function of 1.0 and 1.1 does, said whole for \df+ and the SQL reference page.
COMMENT ON FUNCTION meshcode_parent(text, text)
  IS 'code of the cell of a coarser level that holds the cell; the code itself at its own level';
COMMENT ON FUNCTION meshcode_cover(numeric, numeric, numeric, numeric, text)
  IS 'codes of the cells overlapping the box (south, west, north, east) by more than zero area, in code order; at most 10 million';
COMMENT ON FUNCTION meshcode_cover(numeric, numeric, numeric, numeric, text, text)
  IS 'codes of the cells of the box by mode: overlap, centre or center (centres on the south and west sides in) or inside, as meshcode cover --mode';
COMMENT ON FUNCTION meshcode_compact(text[])
  IS 'the fewest cells covering exactly the codes'' cells, in the order of the code texts, as meshcode compact';
COMMENT ON FUNCTION meshcode_uncompact(text[], text)
  IS 'the cells of the level that make up the codes'' cells, each once, in code order, as meshcode uncompact';
COMMENT ON FUNCTION meshcode_area(text)
  IS 'area of the cell in km2 on the GRS80 ellipsoid, its sides rhumb lines (GeographicLib), as meshcode cell --area';
