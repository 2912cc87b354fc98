# The SQL functions one by one on a private server: values, exactness on numeric and float8,
# NULL in gives NULL out, and SQLSTATE 22023 with the offending value quoted for bad input.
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
  # Quoted literals resolve to the text function, which reads the decimals exactly (README says so).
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
  # Codes as the windows copy them: the extension is read and left out of the answer.
  "SELECT meshcode_level('53394611.05') || ' ' || meshcode_level('53394611.12N') || ' ' || meshcode_level('53394611N')"
    "3 3 3"
  "SELECT meshcode_bounds('53394611')"                     "{35.675,139.7625,35.68333333333333,139.775}"
  "SELECT meshcode_center('5339')"                         "{35.666666666666664,139.5}"
  "SELECT meshcode_parent('53394611111', '5x')"            "5339461"
  "SELECT meshcode_parent('53394611', '3')"                "53394611"
  "SELECT string_agg(c, ',') FROM meshcode_children('53394611', '4') c" "533946111,533946112,533946113,533946114"
  "SELECT string_agg(c, ',') FROM meshcode_neighbours('5339') c"         "5238,5239,5240,5338,5340,5438,5439,5440"
  "SELECT count(*) FROM meshcode_cover(35, 139, 36, 140, '3')"          "9600"
  # A box that is a line covers nothing.
  "SELECT count(*) FROM meshcode_cover(35, 139, 35, 140, '3')"          "0"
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

# Statement, then its error as "SQLSTATE: message".
errors=(
  "SELECT meshcode(35.0, 139.0, '7')"                 '22023: invalid mesh level "7"'
  "SELECT meshcode(35::float8, 139::float8, '')"      '22023: invalid mesh level ""'
  "SELECT meshcode(35.0, 139.0, 7)"                   '22023: invalid mesh level "7"'
  "SELECT meshcode(35.0, 139.0, -1)"                  '22023: invalid mesh level "-1"'
  # A latitude beyond ±90° is no place at all.
  "SELECT meshcode(90.0000000000000000001, 139.0)"    '22023: invalid position (90.0000000000000000001, 139.0)'
  "SELECT meshcode(-95::float8, 139::float8)"         '22023: invalid position (-95, 139)'
  "SELECT meshcode('90°0''0.01\"', '139')"            "22023: invalid position (90°0'0.01\", 139)"
  "SELECT meshcode('NaN'::numeric, 139.0)"            '22023: position (NaN, 139.0) is not a finite number'
  "SELECT meshcode(35::float8, '-Infinity'::float8)"  '22023: position (35, -Infinity) is not a finite number'
  "SELECT meshcode_level('5339x')"                    '22023: invalid mesh code "5339x"'
  "SELECT meshcode_level('')"                         '22023: invalid mesh code ""'
  "SELECT meshcode_level('533')"                      '22023: invalid mesh code "533"'
  "SELECT meshcode_level('53394611.0')"               '22023: invalid mesh code "53394611.0"'
  "SELECT meshcode_bounds('533986')"                  '22023: invalid mesh code "533986"'
  "SELECT meshcode_center(' 5339')"                   '22023: invalid mesh code " 5339"'
  "SELECT meshcode_parent('53394611', '4')"           '22023: mesh code "53394611" has no parent at level "4"'
  "SELECT meshcode_parent('5339461', '2x')"           '22023: mesh code "5339461" has no parent at level "2x"'
  "SELECT meshcode_parent('5339', 'x')"               '22023: invalid mesh level "x"'
  "SELECT meshcode_children('53394611', '2')"         '22023: mesh code "53394611" has no children at level "2"'
  "SELECT meshcode_children('5339461', '2x')"         '22023: mesh code "5339461" has no children at level "2x"'
  "SELECT meshcode_children('533946205', '5x')"       '22023: mesh code "533946205" has no children at level "5x"'
  "SELECT meshcode_neighbours('12')"                  '22023: invalid mesh code "12"'
  "SELECT meshcode_cover(35, 139, 'NaN', 140, '3')"   '22023: box (35, 139, NaN, 140) has a side that is not a finite number'
  "SELECT meshcode_cover(20, 122, 46, 154, '6')"      '22023: cover at level "6" has more than 10000000 cells'
)
for ((i = 0; i < ${#errors[@]}; i += 2)); do
  got=$(pg_error "${errors[i]}")
  [ "$got" = "${errors[i + 1]}" ] || pg_fail "${errors[i]}: expected error '${errors[i + 1]}', got '$got'"
done

# The detail of a bad code is the model's description of its fault, in meshcode's words.
details=(
  "SELECT meshcode_level('5339461125')"   'the quarter mesh digit 5 is not 1 to 4.'
  "SELECT meshcode_level('53394611235')"  'the eighth mesh digit 5 is not 1 to 4.'
  "SELECT meshcode_bounds('533986')"      'the second-level latitude digit 8 is not 0 to 7.'
  "SELECT meshcode_level('5339x')"        "'x' is not a digit (character 5)."
)
for ((i = 0; i < ${#details[@]}; i += 2)); do
  got=$(pg_detail "${details[i]}")
  [ "$got" = "${details[i + 1]}" ] || pg_fail "${details[i]}: expected detail '${details[i + 1]}', got '$got'"
done

pg_check_log
echo "functions: all checks passed"
