"""Faults as MeshCodeError, in the words meshcode uses for the same mistake."""
import itertools
import math
import pickle
import re
from fractions import Fraction

import geopandas
import numpy as np
import pytest
from shapely.geometry import Point

import meshcode

POSITIONS = [  # latitude, longitude, and what is wrong
    ("3540", "139", "latitude: the bare number \"3540\" could be packed degrees"),
    ("", "139", "latitude: the position is empty"),
    ("35°60'", "139", "latitude: the position \"35°60'\" has minutes of 60 or more"),
    ("35°59'60\"", "139", "latitude: the position \"35°59'60\\\"\" has seconds of 60 or more"),
    ("35", "139 x", "longitude: the position \"139 x\" cannot be read at 'x' (character 5)"),
    ("NaN", "139", "latitude: the position \"NaN\" cannot be read at 'N' (character 1)"),
    ("95", "139", "the latitude 95 is beyond ±90°"),  # no place at all, not a place outside the area
    ("35", "200", "no code for this position (outside 6°40′–66°40′ N, 110°–200° E)"),
]


def convert_messages(program, rows):
    text = "lat,lon\n" + "".join('"%s","%s"\n' % (a.replace('"', '""'), b.replace('"', '""')) for a, b in rows)
    _, err = program.run("convert", "-H", "--lat=lat", "--lon=lon", input=text.encode(), status=1)
    return re.findall(r"^meshcode: standard input:\d+: [^(]*\((.*)\)$", err, re.M)


def test_positions_say_what_meshcode_says(program):
    said = convert_messages(program, [(a, b) for a, b, _ in POSITIONS])
    assert len(said) == len(POSITIONS)
    for (lat, lon, start), theirs in zip(POSITIONS, said):
        with pytest.raises(meshcode.MeshCodeError) as e:
            meshcode.to_code(lat, lon)
        assert str(e.value) == theirs and theirs.startswith(start.replace('\\"', '"'))


def test_an_array_names_its_first_bad_index():
    with pytest.raises(meshcode.MeshCodeError, match=r"^index 2: latitude: the position is empty$"):
        meshcode.to_code(np.array(["35", "36", "", "95"]), np.array(["139"] * 4))
    with pytest.raises(meshcode.MeshCodeError, match=r"^index 1: the latitude 95 is beyond ±90°$"):
        meshcode.to_code([35.5, 95.0, np.nan], [139.75, 139.0, 139.0])
    with pytest.raises(meshcode.MeshCodeError, match=r"^index 3: "):
        meshcode.count([35.5] * 4, [139.75, 139.75, 139.75, 300.0])


@pytest.mark.parametrize("lat, lon, message", [
    (float("nan"), 139.0, 'latitude: not a number: "nan"'),
    (35.0, float("inf"), 'longitude: not a number: "inf"'),
    (35.0, float("-inf"), 'longitude: not a number: "-inf"'),
    (None, "139", "latitude: the position is empty"),
])
def test_no_number(lat, lon, message):
    with pytest.raises(meshcode.MeshCodeError) as e:
        meshcode.to_code(lat, lon)
    assert str(e.value) == message


def test_masked_results():
    got = meshcode.to_code(np.array([[35.5, np.nan], [95.0, 35.7]]), np.array([[139.75, 139.0], [139.0, 139.8]]),
                           errors="none")
    assert got.shape == (2, 2) and list(got.mask.ravel()) == [False, True, True, False]
    assert got[0, 0] == "53392600" and got[1, 1] == "53394644"
    assert meshcode.to_code(95, 139, errors="none") is None
    with pytest.raises(meshcode.MeshCodeError, match="errors is 'raise' or 'none'"):
        meshcode.to_code(35, 139, errors="ignore")


def test_a_bad_level_is_told_with_the_levels(program):
    _, err = program.run("cover", "--level=9", "--bbox=35,139,35.1,139.1", status=2)
    levels = "a level is one of 1, 2, 5x, 2x, 3, 4, 5, 6"
    assert levels in err
    for call in (lambda: meshcode.to_code(35, 139, "9"), lambda: meshcode.parent("5339", "9"),
                 lambda: meshcode.cover((35, 139, 35.1, 139.1), "9"), lambda: meshcode.count([35], [139], "9")):
        with pytest.raises(meshcode.MeshCodeError) as e:
            call()
        assert str(e.value) == 'no level "9": ' + levels and e.value.fault == "LevelUnknown"
    assert isinstance(e.value, ValueError)


@pytest.mark.parametrize("call, message", [
    (lambda: meshcode.to_code([35, 36, 37], [139, 140]), r"^latitude and longitude differ in shape: \(3,\) and \(2,\)$"),
    (lambda: meshcode.to_code(["35", "36", "37"], ["139", "140"]), r"^latitude and longitude differ in shape: "),
    (lambda: meshcode.count([35, 36, 37], [139, 140]), r"^latitude and longitude differ in shape: \(3,\) and \(2,\)$"),
    # The same number of elements paired in flat order would give codes of the wrong positions.
    (lambda: meshcode.to_code(np.full((2, 3), 35.5), np.full((3, 2), 139.5)),
     r"^latitude and longitude differ in shape: \(2, 3\) and \(3, 2\)$"),
    (lambda: meshcode.count(np.full((2, 3), 35.5), np.full((3, 2), 139.5)), r"\(2, 3\) and \(3, 2\)$"),
    (lambda: meshcode.to_code([35.5], [139.5, 139.6]), r"\(1,\) and \(2,\)$"),  # no broadcasting beyond a scalar
    (lambda: meshcode.count([35, 36], [139, 140, 141], weights=[1, 2]), r"^latitude and longitude differ in shape"),
    (lambda: meshcode.count([35, 36], [139, 140], weights=[1, 2, 3]),
     r"^positions and weights differ in shape: \(2,\) and \(3,\)$"),
    (lambda: meshcode.count(35.5, 139.5, weights=[1, 2]), r"^positions and weights differ in shape: \(\) and \(2,\)$"),
    (lambda: meshcode.count(np.full((2, 3), 35.5), np.full((2, 3), 139.5), weights=np.ones((3, 2))),
     r"^positions and weights differ in shape: \(2, 3\) and \(3, 2\)$"),
    (lambda: meshcode.distance(np.array([["5339", "5340"]]), np.array([["5339"], ["5340"]])),
     r"^the two arrays of codes differ in shape: \(1, 2\) and \(2, 1\)$"),
])
def test_shapes_that_differ(call, message):
    with pytest.raises(meshcode.MeshCodeError, match=message) as e:
        call()
    assert e.value.fault is None


def test_a_scalar_pairs_with_an_array_and_shapes_are_kept():
    lat = np.array([[35.5, 35.6, 35.7], [35.8, 35.9, 36.0]])
    got = meshcode.to_code(lat, 139.75)
    assert got.shape == (2, 3) and got[1, 2] == meshcode.to_code(36.0, 139.75)
    assert meshcode.to_code("35.5", ["139.7", "139.8"]).tolist() == [meshcode.to_code("35.5", "139.7"),
                                                                      meshcode.to_code("35.5", "139.8")]
    assert meshcode.count(35.5, [139.75, 139.75], weights=3).sums.tolist() == [6]
    assert meshcode.distance("53390000", np.array(["53390001", "53390002"])).tolist() == [1, 2]


BAD_CODES = ["5339x", "53394", "533946009", "0939", "533986", "5339465", "533946015", "53394611", "5339461151",
             "53394611225", "", "533946113.1", "5339\n1"]


def test_bad_codes_say_what_meshcode_says(program):
    _, err = program.run("parent", "--level=1", *BAD_CODES, status=None)
    theirs = {line.split(": ", 2)[1]: line for line in err.splitlines() if line.startswith("meshcode: ")}
    for code in BAD_CODES:
        if code == "53394611":
            continue  # a good code among them
        for call in (meshcode.bounds, meshcode.center, meshcode.level, lambda c: meshcode.neighbours(c)):
            with pytest.raises(meshcode.MeshCodeError) as e:
                call(code)
            assert "meshcode: " + str(e.value) in err, (code, str(e.value))
        with pytest.raises(meshcode.MeshCodeError, match=r"^index 1: "):
            meshcode.bounds(["53394611", code])
    assert len(theirs) >= len(BAD_CODES) - 2


def test_levels_that_do_not_fit(program):
    # The model's words on both surfaces.
    _, err = program.run("parent", "--level=4", "5339", status=None)
    with pytest.raises(meshcode.MeshCodeError) as e:
        meshcode.parent("5339", "4")
    assert str(e.value) == "5339: level 4 is not a level of cells that hold this one" and e.value.fault == "NotCoarser"
    assert err.strip() == "meshcode: " + str(e.value)
    _, err = program.run("children", "--level=2", "5339461", status=None)
    with pytest.raises(meshcode.MeshCodeError) as e:
        meshcode.children("5339461", "2")
    assert e.value.fault == "NotFiner" and err.strip() == "meshcode: " + str(e.value)
    with pytest.raises(meshcode.MeshCodeError, match="is not a level of cells that hold this one") as e:
        meshcode.parent("5339461", "2x")  # 5x and 2x cells do not nest
    assert e.value.fault == "NotCoarser"


def test_limits():
    with pytest.raises(meshcode.MeshCodeError,
                       match=r"^the area holds 3600 cells, more than max_cells=1000; give a smaller area"):
        meshcode.cover((35, 139, 35.5, 139.75), "3", max_cells=1000)
    with pytest.raises(meshcode.MeshCodeError, match=r"^53394611: distance=20 reaches 1680 cells, more than "
                                                     r"max_cells=1000$"):
        meshcode.neighbours("53394611", 20, max_cells=1000)
    # Within 0 steps a cell has no neighbours: refused, as meshcode refuses --distance=0.
    with pytest.raises(meshcode.MeshCodeError, match="^distance: neighbours lie 1 step away or more") as e:
        meshcode.neighbours("53394611", 0)
    assert e.value.fault == "NeighboursDistance"
    with pytest.raises(meshcode.MeshCodeError, match="^distance: the number of steps -1 is below 0$"):
        meshcode.neighbours("53394611", -1)


def test_boxes_and_geometries_that_are_none():
    with pytest.raises(meshcode.MeshCodeError, match=r'^north: not a number: "nan"$'):
        meshcode.cover((35, 139, float("nan"), 140))
    with pytest.raises(meshcode.MeshCodeError, match=r'^west: not a number: "139,5"$'):
        meshcode.cover(("35", "139,5", "36", "140"))
    with pytest.raises(meshcode.MeshCodeError, match="the south lies north of the north"):
        meshcode.cover((36, 139, 35, 140))
    with pytest.raises(meshcode.MeshCodeError, match="the geometry LineString is no Polygon or MultiPolygon"):
        meshcode.cover({"type": "LineString", "coordinates": [[139, 35], [140, 36]]})
    assert len(meshcode.cover((35, 139, 35, 140))) == 0  # no area, no cells


def test_weights_that_cannot_be_summed():
    with pytest.raises(meshcode.MeshCodeError, match="lies beyond 64 bits"):
        meshcode.count([35, 35], [139, 139], weights=np.array([2**62, 2**62], dtype=np.int64))
    with pytest.raises(meshcode.MeshCodeError, match=r"^index 1: the weight is infinite$"):
        meshcode.count([35, 35], [139, 139], weights=[1.0, np.inf])
    with pytest.raises(meshcode.MeshCodeError, match="weights are numbers"):
        meshcode.count([35], [139], weights=["1"])
    got = meshcode.count([35, 35, 36], [139, 139, 139], weights=[np.nan, 2.5, np.nan])
    assert list(got.sums[:1]) == [2.5] and np.isnan(got.sums[1])


# Big and tiny doubles whose running sums leave the doubles' range, or lose the tiny ones, in some
# orders of addition; their exact sums are doubles, or lie just beyond them.
WEIGHTS_IN_ANY_ORDER = [
    [1e308, 1e308, -1e308],
    [1e308, 1e308, 1e308, -1e308, -1e308, 1.0, 2.0**-60],
    [2.0**1023, 2.0**970, -2.0**1023, 2.0**917, 2.0**-1074],
    [1.7976931348623157e308, 2.0**970, -2.0**970, 2.0**969, -2.0**918],  # a tie on the last unit
    [2.0**996, -2.0**996 + 2.0**944, 2.0**-1074, -5e-324, 1e-300],  # across the large and small
    [1.7976931348623157e308, 2.0**969, 1.0, -1.0],  # half-way to 2^1024: rounds beyond the doubles
]


@pytest.mark.parametrize("weights", WEIGHTS_IN_ANY_ORDER)
def test_float_weights_sum_exactly_in_any_order(weights):
    exact = sum(map(Fraction, weights))
    beyond = abs(exact) >= Fraction(2**1024 - 2**970)  # rounds to 2^1024 or more
    for order in sorted(set(itertools.permutations(weights))):
        n = len(order)
        if beyond:
            with pytest.raises(meshcode.MeshCodeError, match="^the sum of the weights of 53394600 lies beyond the doubles$"):
                meshcode.count([35.67] * n, [139.76] * n, "3", weights=list(order))
            continue
        got = meshcode.count([35.67] * n, [139.76] * n, "3", weights=list(order)).sums
        assert got.tolist() == [float(exact)], order
        try:
            assert got[0] == math.fsum(order)  # where fsum's own partials stay in range
        except OverflowError:
            pass


# Input no caller should send, to every public function: each refusal is a MeshCodeError naming
# what was given, with the model's fault where the model has one, never an encoding error or a
# list of C++ signatures.
CODE = "53394611"
BOX = (35, 139, 35.1, 139.1)
HOSTILE = [  # call, fault, what the message holds
    (lambda: meshcode.standard_code("553963225", twofold_form="rows"), "TwofoldFormUnknown",
     'no 2x form "rows": it is standard or row-column'),
    (lambda: meshcode.standard_code(["5339", "553963335"]), "TwofoldOdd", "^index 1: 553963335: the 2x mesh latitude"),
    (lambda: meshcode.standard_code(b"\xff"), "CodeCharacter", "is not a digit"),
    (lambda: meshcode.bounds(b"53\xff"), "CodeCharacter", r"53\xff: '\xff' is not a digit"),
    (lambda: meshcode.center("53\udc80"), "CodeCharacter", r"53\xed\xb2\x80: '\xed' is not a digit"),
    (lambda: meshcode.level([5339, "5339x"]), "CodeCharacter", "index 1: 5339x: "),
    (lambda: meshcode.area(["5339", None]), "CodeEmpty", "^index 1: the code is empty$"),
    (lambda: meshcode.bounds(["5339", ""]), "CodeEmpty", "^index 1: the code is empty$"),
    (lambda: meshcode.standard_code(""), "CodeEmpty", "^the code is empty$"),
    (lambda: meshcode.parent(np.array([object(), 1], dtype=object), "1"), None,
     "index 0: a code is a text or an integer, not object"),
    (lambda: meshcode.children([[5339, 5340], [5341]], "2"), None, "codes are no array"),
    (lambda: meshcode.children(CODE, "7"), "LevelUnknown", 'no level "7"'),
    (lambda: meshcode.children(CODE, None), "LevelUnknown", 'no level "None"'),
    (lambda: meshcode.parent(CODE, 2.0), "LevelUnknown", 'no level "2.0"'),
    (lambda: meshcode.parent("5339", "2"), "NotCoarser", "5339: level 2 is not a level of cells that hold this one"),
    (lambda: meshcode.children(CODE, "1"), "NotFiner", CODE + ": level 1 is not a level of cells that divide"),
    (lambda: meshcode.neighbours(1.5), None, "a code is a text or an integer, not float"),
    (lambda: meshcode.neighbours(CODE, "1"), None, "distance is a whole number, not '1'"),
    (lambda: meshcode.neighbours(CODE, -3), "StepsNegative", "distance: the number of steps -3 is below 0"),
    (lambda: meshcode.neighbours(CODE, max_cells=None), None, "max_cells is a whole number, not None"),
    (lambda: meshcode.ring(CODE, None), None, "k is a whole number, not None"),
    (lambda: meshcode.disk(CODE, 2**70, max_cells=100), "TooManyCells", "more than max_cells=100"),
    (lambda: meshcode.ring(CODE, -2**70), "StepsNegative", "k: the number of steps -1180591620717411303424 is below 0"),
    (lambda: meshcode.disk({"a": 1}), None, "a code is a text or an integer, not dict"),
    (lambda: meshcode.disk(CODE, max_cells=-1), None, "max_cells is a whole number, 0 or more, not -1"),
    (lambda: meshcode.distance(CODE, b"\xff"), "CodeCharacter", r"\xff: '\xff' is not a digit"),
    (lambda: meshcode.distance(CODE, "5339"), "LevelsDiffer", "53394611, 5339: the codes are of different levels"),
    (lambda: meshcode.compact([CODE, object()]), None, "index 1: a code is a text or an integer, not object"),
    (lambda: meshcode.uncompact([CODE], "x\udc80"), "LevelUnknown", r'no level "x\xed\xb2\x80"'),
    (lambda: meshcode.uncompact([CODE], "2"), "NotFiner", "level 2 is not a level of cells that divide"),
    (lambda: meshcode.dissolve([CODE, 1j]), "CodeCharacter", "index 1: 1j: 'j' is not a digit"),
    (lambda: meshcode.dissolve(np.array([CODE, 1j], dtype=object)), None,
     "index 1: a code is a text or an integer, not complex"),
    (lambda: meshcode.point_at(CODE, None), "NumberSyntax", 'north: not a number: "NoneType"'),
    (lambda: meshcode.point_at(CODE, 0.5, "1/2"), "NumberSyntax", 'east: not a number: "1/2"'),
    (lambda: meshcode.point_at(CODE, 10**6), "OutsideArea", "a fraction of a cell"),
    (lambda: meshcode.to_code(b"\xff", 139), "PositionSyntax", r"latitude: the position \"\xff\" cannot be read"),
    (lambda: meshcode.to_code("35", "\udc80"), "PositionSyntax", r"longitude: the position \"\xed\xb2\x80\""),
    (lambda: meshcode.to_code([35, object()], [139, 139]), None,
     "index 1: latitude: a position is a number or a text, not object"),
    (lambda: meshcode.to_code([[35], [35, 36]], 139), None, "latitudes are no array"),
    (lambda: meshcode.to_code(35, 139, 8), "LevelUnknown", 'no level "8"'),
    (lambda: meshcode.to_code(35, 139, level=3.0), "LevelUnknown", 'no level "3.0"'),
    (lambda: meshcode.count([35], [139], level=np.float64(3)), "LevelUnknown", 'no level "3.0"'),
    (lambda: meshcode.to_code(35, 139, errors=None), None, "errors is 'raise' or 'none', not None"),
    (lambda: meshcode.to_code(35.0, 139.0, errors=np.array(["none", "raise"])), None, "errors is 'raise' or 'none'"),
    (lambda: meshcode.to_code(75, 139), "OutsideArea", "no code for this position"),
    (lambda: meshcode.to_code(95, 139), "LatitudeRange", "the latitude 95 is beyond ±90°"),
    (lambda: meshcode.to_code("-90.5", "139"), "LatitudeRange", "the latitude -90.5 is beyond ±90°"),
    (lambda: meshcode.count([35, 36], [139, 140], weights=["1", "2"]), None, "weights are numbers, not <U1"),
    (lambda: meshcode.count([35], [139], weights=[[1, 2], [3]]), None, "weights are no array"),
    (lambda: meshcode.count([35], [b"\xff"]), "PositionSyntax", r"index 0: longitude: the position \"\xff\""),
    (lambda: meshcode.count([35], [139], level=[3]), "LevelUnknown", 'no level "\\[3\\]"'),
    (lambda: meshcode.cover("35,139,36,140"), None, "a cover is of a box .* not str"),
    (lambda: meshcode.cover((35, None, 36, 140)), "NumberSyntax", 'west: not a number: "NoneType"'),
    (lambda: meshcode.cover((35, b"\xff", 36, 140)), "NumberSyntax", r'west: not a number: "\xff"'),
    (lambda: meshcode.cover((36, 139, 35, 140)), "BoxSouthNorth", "the south lies north of the north"),
    (lambda: meshcode.cover((35, 140, 36, 139)), "BoxWestEast", "the west lies east of the east"),
    (lambda: meshcode.cover(BOX, mode=None), "ModeUnknown", 'no cover mode "None"'),
    (lambda: meshcode.cover(BOX, max_cells=1.5), None, "max_cells is a whole number, not 1.5"),
    (lambda: meshcode.cover({"type": "Point", "coordinates": [139, 35]}), "GeometryType", "the geometry Point is no"),
    (lambda: meshcode.cover({"type": "Polygon", "coordinates": [[None, [139, 35], [140, 36]]]}), None,
     r"^the coordinates of a Polygon are rings of \[longitude, latitude\] numbers, not \[None, \[139, 35\]"),
    (lambda: meshcode.cover({"type": "Polygon", "coordinates": [[[[139, 35]], [140, 35], [140, 36]]]}), None,
     r"^the coordinates of a Polygon are rings of \[longitude, latitude\] numbers, not \[\[\[139, 35\]\], "),
    (lambda: meshcode.cover({"type": "MultiPolygon", "coordinates": [[[[[139, 35]], [140, 35], [140, 36]]]]}), None,
     r"^the coordinates of a MultiPolygon are rings of \[longitude, latitude\] numbers, not \[\[\[139, 35"),
    (lambda: meshcode.cover({"type": "MultiPolygon", "coordinates": [[[139, 35], [140, 35], [140, 36]]]}), None,
     r"^the coordinates of a MultiPolygon are rings of \[longitude, latitude\] numbers, not \[139, 35\]$"),
    (lambda: meshcode.cover({"type": "Polygon", "coordinates": [[[139, "35"], [140, 35], [140, 36]]]}), None,
     r"numbers, not \[\[139, '35'\], "),
    (lambda: meshcode.cover({"type": "Polygon", "coordinates": [[[139, 10**400], [140, 35], [140, 36]]]}), None,
     r"^the coordinates of a Polygon hold a number beyond the doubles: \[\[139, 1000"),
    (lambda: meshcode.cover({"type": "Polygon", "coordinates": 5}), None, "numbers, not 5$"),
    (lambda: meshcode.cover({"type": "Polygon"}), None, "^a Polygon has no coordinates$"),
    (lambda: meshcode.cover({"type": "Feature", "geometry": [1]}), None, r"^the geometry of a Feature is a mapping, not \[1\]$"),
    (lambda: meshcode.level(np.array([5339, -5339])), "CodeCharacter", "^index 1: -5339: '-' is not a digit"),
    (lambda: meshcode.bounds(np.array([5339, 53390], dtype=np.uint64)), "CodeLength", "^index 1: 53390: 5 digits"),
    (lambda: meshcode.parent(np.array([2**64 - 1], dtype=np.uint64), "1"), "CodeLength",
     "^index 0: 18446744073709551615: 20 digits"),
    (lambda: meshcode.children(533946115, "6", as_int=True), "TwofoldOdd", "^533946115: the 2x mesh latitude digit"),
    (lambda: meshcode.to_code(35, 139, as_int="yes"), None, "^as_int is True or False, not 'yes'$"),
    (lambda: meshcode.merge_counts([meshcode.count([35.7], [139.7], as_int=True), meshcode.count([35.7], [139.7])]),
     None, "^the counts to merge all have codes as numbers, or all as texts$"),
    (lambda: meshcode.count_partitions(None, errors="ignore"), None, "errors is 'raise' or 'none'"),
    (lambda: meshcode.cells_frame(np.array([int(CODE), 0]), as_int=True), "CodeLength", "^index 1: 0: 1 digit: "),
    (lambda: meshcode.cells_frame([CODE, None]), "CodeEmpty", "index 1: the code is empty"),
    (lambda: meshcode.cells_frame([CODE], crs=object()), None, "cells are in EPSG:6668 or EPSG:4326"),
    (lambda: meshcode.cells_frame([CODE], crs="EPSG:3857"), None, "not 'EPSG:3857'"),
    (lambda: meshcode.codes_of_points([(139, 35)]), None, "points are a GeoDataFrame or a GeoSeries, not list"),
    (lambda: meshcode.codes_of_points(geopandas.GeoSeries([Point(139, 35), None], crs="EPSG:4326")), "PositionEmpty",
     "^index 1: None: the position is empty$"),
    (lambda: meshcode.codes_of_points(geopandas.GeoSeries([Point(139, 35)], crs="EPSG:3857")), None,
     "not EPSG:3857; reproject them first"),
]


@pytest.mark.parametrize("call, fault, message", HOSTILE)
def test_hostile_input_is_refused_in_words(call, fault, message):
    with pytest.raises(meshcode.MeshCodeError) as e:
        call()
    assert e.value.fault == fault, str(e.value)
    assert re.search(message.replace("\\x", "\\\\x") if "\\x" in message else message, str(e.value)), str(e.value)
    assert "(self" not in str(e.value) and "Invoked with" not in str(e.value)
    assert isinstance(e.value, ValueError)


def test_every_public_function_is_in_the_table():
    # A new function joins the table above before it is done.
    names = set()
    for call, _, _ in HOSTILE:
        names |= set(call.__code__.co_names)
    functions = {name for name in meshcode.__all__ if callable(getattr(meshcode, name))
                 and not isinstance(getattr(meshcode, name), type)}
    assert functions <= names, functions - names


def test_the_fault_survives_pickling():
    # Dask sends an error raised in a worker process to the client by pickle.
    with pytest.raises(meshcode.MeshCodeError) as e:
        meshcode.bounds("5339x")
    again = pickle.loads(pickle.dumps(e.value))
    assert type(again) is meshcode.MeshCodeError and again.fault == "CodeCharacter" and str(again) == str(e.value)
    assert meshcode.MeshCodeError("words").fault is None


@pytest.mark.parametrize("given, form, standard", [
    ("553963445", "standard", "553963445"),
    ("553963225", "row-column", "553963445"),  # the windows' row 2, column 2 of the 2x cells
    ("53394611.12N", "standard", "53394611"),  # as the windows copy it
    ("5339N", "row-column", "5339"),
])
def test_codes_copied_from_the_windows_become_the_standards(program, given, form, standard):
    assert meshcode.standard_code(given, twofold_form=form) == standard
    # meshcode writes the same code beside the cell it reads.
    out, _ = program.run("cell", "--format=wkt", "--twofold-form=" + form, given)
    assert out.splitlines()[1].split(",")[0] == standard
