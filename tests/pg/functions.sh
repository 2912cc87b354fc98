# The SQL functions one by one on a private server: values, exactness on numeric and float8,
# NULL in gives NULL out, and SQLSTATE 22023 with the model's fault and words for bad input.
source "$(dirname "$0")/server.sh"
pg_start
pg_sql -c "CREATE EXTENSION meshcode"

# Statement, then the one text it must give.
values=(
  "SELECT meshcode(35.681236, 139.767125)"                 "53394611"
  "SELECT meshcode(35.681236::float8, 139.767125::float8)" "53394611"
  # 35.675 = 4281/120 and 139.7625 = 139 + 61/80 are the cell's south and west edges, exactly
  # in numeric; the doubles are 35.67499999999999715… and 139.76249999999998863…, a cell south
  # and a cell west.
  "SELECT meshcode(35.675, 139.7625)"                      "53394611"
  "SELECT meshcode(35.675::float8, 139.7625::float8)"      "53394600"
  # Quoted literals resolve to the text function, which reads the decimals exactly (docs/sql.md says so).
  "SELECT meshcode('35.675', '139.7625')"                  "53394611"
  # A level given as a number; 5x and 2x have none.
  "SELECT meshcode(35.681236, 139.767125, 4) || ' ' || meshcode(35.681236::float8, 139.767125::float8, 6)
          || ' ' || meshcode('35.681236', '139.767125', 1)" "533946113 53394611323 5339"
  # A place outside the area of mesh codes has no cell: NULL, on every side of it and in every type.
  "SELECT count(*) FROM (VALUES (meshcode(66.67, 139.0)), (meshcode(6.66, 139.0)), (meshcode(35.0, 200)),
      (meshcode(-35.0, 139.0)), (meshcode(35::float8, 109.99::float8)), (meshcode(90, -180, '6')),
      (meshcode(-90::float8, 1e300::float8)), (meshcode('66°40''', '139')), (meshcode(35, 100, 1))) v(c)
    WHERE c IS NULL" "9"
  # Integers go to the float8 function, which is exact on them.
  "SELECT meshcode(36, 140, '1')"                          "5440"
  "SELECT meshcode(35.681236, 139.767125, '2x')"           "533946005"
  "SELECT meshcode_level(c) FROM unnest(ARRAY['5339','533946','5339462','533946205','53394611','533946111','5339461111','53394611111']) c"
    "$(printf '%s\n' 1 2 5x 2x 3 4 5 6)"
  "SELECT meshcode_bounds('53394611')"                     "{35.675,139.7625,35.68333333333333,139.775}"
  "SELECT meshcode_center('5339')"                         "{35.666666666666664,139.5}"
  "SELECT meshcode_parent('53394611111', '5x')"            "5339461"
  "SELECT meshcode_parent('53394611', '3')"                "53394611"
  "SELECT string_agg(c, ',') FROM meshcode_children('53394611', '4') c" "533946111,533946112,533946113,533946114"
  "SELECT string_agg(c, ',') FROM meshcode_neighbours('5339') c"         "5238,5239,5240,5338,5340,5438,5439,5440"
  "SELECT count(*) FROM meshcode_cover(35, 139, 36, 140, '3')"          "9600"
  # A box that is a line covers nothing.
  "SELECT count(*) FROM meshcode_cover(35, 139, 35, 140, '3')"          "0"
  # Codes as the windows copy them, with their extension: read as their cells everywhere.
  "SELECT meshcode_bounds('53394611.12N') = meshcode_bounds('53394611') AND meshcode_level('53394611.') = '3'
      AND meshcode_parent('53394611N', '2') = '533946' AND meshcode_distance('53394611.-3', '53394612') = 1" "t"
  "SELECT string_agg(c, ',') FROM meshcode_ring('5339.12N', 0) c"      "5339"
  # Codes as the windows copy them, made the standard's; the windows' 2x form only when named.
  "SELECT meshcode_standard_code('553963225.12N', 'row-column') || ' ' || meshcode_standard_code('53394611N')
      || ' ' || meshcode_standard_code('553963445')" "553963445 53394611 553963445"
  # A column of mixed texts: the code where there is one, else NULL and the fault's name and words.
  "SELECT string_agg(coalesce(meshcode_try(lat, lon), '-') || ' ' || coalesce(meshcode_fault(lat, lon), '-'), ',' ORDER BY n)
     FROM (VALUES (1, '35°40''52.45\"', '139°46''1.65\"'), (2, '３５．６８', '139.76'), (3, '35.6x', '139.7'),
                  (4, '70', '139'), (5, '95', '139'), (6, '35', '')) v(n, lat, lon)"
    "53394611 -,53394610 -,- PositionSyntax,- OutsideArea,- LatitudeRange,- PositionEmpty"
  "SELECT meshcode_fault_message('35°60''', '139', '2') || ' / ' || (meshcode_fault_message('35', '139') IS NULL)"
    "the position \"35°60'\" has minutes of 60 or more / true"
  "SELECT meshcode_try('35.681236', '139.767125', '6') = meshcode('35.681236', '139.767125', '6')" "t"
  "SELECT meshcode_position('35°40''52.45\"', '１３９．７６７１２５')" "{35.68123611111111,139.767125}"
  # NULL in, NULL out; a set-returning function gives no rows.
  "SELECT meshcode(NULL::numeric, 139.0) IS NULL AND meshcode(35.0, 139.0, NULL) IS NULL
      AND meshcode(35::float8, NULL::float8) IS NULL AND meshcode_level(NULL) IS NULL
      AND meshcode_bounds(NULL) IS NULL AND meshcode_center(NULL) IS NULL
      AND meshcode_parent(NULL, '1') IS NULL AND meshcode_parent('5339', NULL) IS NULL" "t"
  "SELECT (SELECT count(*) FROM meshcode_children(NULL, '2')) + (SELECT count(*) FROM meshcode_neighbours(NULL))
      + (SELECT count(*) FROM meshcode_cover(35, 139, NULL, 140, '3'))" "0"
)
for ((i = 0; i < ${#values[@]}; i += 2)); do
  got=$(pg_sql -c "${values[i]}")
  [ "$got" = "${values[i + 1]}" ] || pg_fail "${values[i]}: expected '${values[i + 1]}', got '$got'"
done

# Statement, then its error as "SQLSTATE FaultName": the model's fault, as every surface names it.
errors=(
  "SELECT meshcode(35.0, 139.0, '7')"                 '22023 LevelUnknown'
  "SELECT meshcode(35::float8, 139::float8, '')"      '22023 LevelUnknown'
  "SELECT meshcode(35.0, 139.0, 7)"                   '22023 LevelUnknown'
  "SELECT meshcode(35.0, 139.0, -1)"                  '22023 LevelUnknown'
  # A latitude beyond ±90° is no place at all.
  "SELECT meshcode(90.0000000000000000001, 139.0)"    '22023 LatitudeRange'
  "SELECT meshcode(-95::float8, 139::float8)"         '22023 LatitudeRange'
  "SELECT meshcode('90°0''0.01\"', '139')"            '22023 LatitudeRange'
  "SELECT meshcode('NaN'::numeric, 139.0)"            '22023 NumberSyntax'
  "SELECT meshcode(35::float8, '-Infinity'::float8)"  '22023 NumberSyntax'
  "SELECT meshcode_level('5339x')"                    '22023 CodeCharacter'
  "SELECT meshcode_level('')"                         '22023 CodeEmpty'
  "SELECT meshcode_level('533')"                      '22023 CodeLength'
  "SELECT meshcode_level('53394611.011')"             '22023 CodeExtension'
  "SELECT meshcode_bounds('533986')"                  '22023 SecondLevelDigit'
  "SELECT meshcode_center(' 5339')"                   '22023 CodeCharacter'
  "SELECT meshcode_parent('53394611', '4')"           '22023 NotCoarser'
  "SELECT meshcode_parent('5339461', '2x')"           '22023 NotCoarser'
  "SELECT meshcode_parent('5339', 'x')"               '22023 LevelUnknown'
  "SELECT meshcode_children('53394611', '2')"         '22023 NotFiner'
  "SELECT meshcode_children('5339461', '2x')"         '22023 NotFiner'
  "SELECT meshcode_children('533946205', '5x')"       '22023 NotFiner'
  "SELECT meshcode_neighbours('12')"                  '22023 CodeLength'
  "SELECT meshcode_cover(35, 139, 'NaN', 140, '3')"   '22023 NumberSyntax'
  "SELECT meshcode_cover(20, 122, 46, 154, '6')"      '22023 TooManyCells'
  # Boxes meshcode cover refuses: another order, beyond the latitudes, outside the area.
  "SELECT meshcode_cover(139.5, 35.5, 140, 36, '3')"  '22023 LatitudeRange'
  "SELECT meshcode_cover(36, 139.5, 35.5, 140, '3')"  '22023 BoxSouthNorth'
  "SELECT meshcode_cover(35.5, 140, 36, 139.5, '3', 'inside')" '22023 BoxWestEast'
  "SELECT meshcode_cover(95, 139, 96, 140, '3')"      '22023 LatitudeRange'
  "SELECT meshcode_cover(35, 139, 36, 400, '3')"      '22023 LongitudeRange'
  "SELECT meshcode_cover(-10, 0, -5, 10, '3')"        '22023 AreaOutside'
  # Steps below 0.
  "SELECT meshcode_ring('5339', -1)"                  '22023 StepsNegative'
  "SELECT meshcode_disk('5339', -5)"                  '22023 StepsNegative'
  "SELECT meshcode_standard_code('553963225', 'rows')" '22023 TwofoldFormUnknown'
  "SELECT meshcode_standard_code('553963335')"        '22023 TwofoldOdd'
  # A column of texts: the level is the query's, and still raises.
  "SELECT meshcode_try('35', '139', '7')"             '22023 LevelUnknown'
  "SELECT meshcode_fault('35', '139', '7')"           '22023 LevelUnknown'
)
for ((i = 0; i < ${#errors[@]}; i += 2)); do
  got=$(pg_fault "${errors[i]}")
  [ "$got" = "${errors[i + 1]}" ] || pg_fail "${errors[i]}: expected error '${errors[i + 1]}', got '$got'"
done

# The message is the model's description of its fault, in meshcode's words; the detail says what
# it is about before the fault's name; the hint is the model's, with SQL's example after it.
reports=(
  "SELECT meshcode_level('5339461125')"   ERROR  '22023: the quarter mesh digit 5 is not 1 to 4'
  "SELECT meshcode_level('53394611235')"  ERROR  '22023: the eighth mesh digit 5 is not 1 to 4'
  "SELECT meshcode_bounds('533986')"      ERROR  '22023: the second-level latitude digit 8 is not 0 to 7'
  "SELECT meshcode_level('5339x')"        ERROR  "22023: 'x' is not a digit (character 5)"
  "SELECT meshcode_level('5339x')"        DETAIL 'The mesh code is "5339x". Fault: CodeCharacter.'
  "SELECT meshcode_cover(36, 139.5, 35.5, 140, '3')" ERROR '22023: the south lies north of the north'
  "SELECT meshcode_cover(36, 139.5, 35.5, 140, '3')" DETAIL \
    'The box is south 36, west 139.5, north 35.5, east 140. Fault: BoxSouthNorth.'
  "SELECT meshcode_cover(139.5, 35.5, 140, 36, '3')" HINT \
    "As west, south, east, north these numbers make a box: meshcode_cover(35.5, 139.5, 36, 140, '3')."
  "SELECT meshcode_cover(95, 139, 96, 140, '3')"     ERROR '22023: the latitude 95 is beyond ±90°'
  "SELECT meshcode_ring('5339', -1)"                 ERROR '22023: the number of steps -1 is below 0'
  "SELECT meshcode(35.0, 139.0, '7')"                ERROR \
    '22023: no level "7": a level is one of 1, 2, 5x, 2x, 3, 4, 5, 6'
  "SELECT meshcode(35.0, 139.0, '7')"                HINT 'A level is one of 1, 2, 5x, 2x, 3, 4, 5, 6.'
)
for ((i = 0; i < ${#reports[@]}; i += 3)); do
  got=$(pg_report "${reports[i]}" "${reports[i + 1]}")
  [ "$got" = "${reports[i + 2]}" ] || pg_fail "${reports[i]}: expected ${reports[i + 1]} '${reports[i + 2]}', got '$got'"
done

pg_check_log
echo "functions: all checks passed"
