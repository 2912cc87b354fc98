"""Rings, disks, distances, compact, uncompact, dissolve, areas, points inside cells and the
cover modes: against the meshcode program, and points against exact fractions."""
import json
import random
from decimal import Decimal
from fractions import Fraction

import numpy as np
import pytest

import meshcode
from conftest import EIGHTHS, ROWS_PER_DEGREE, COLUMNS_PER_DEGREE, exact_text

rng = random.Random(20)
LEVELS = list(EIGHTHS)

# Cells where rows and columns change first-level cell, at every level: the south-west and
# north-east corners of 5339, a cell on the area's south-west corner, and ordinary ones.
CORNER_CELLS = ["53390000", "53397799", "5339", "533900", "533977", "53390000111", "53397799444", "533900005",
                "533977051", "5339001", "5339774", "3036", "30360000", "6841"]


def random_cells(level, n):
    """Codes of cells of the level drawn near first-level edges and anywhere."""
    codes = []
    for _ in range(n):
        point = (rng.uniform(20, 45), rng.uniform(123, 147))
        if rng.random() < 0.5:  # just inside a first-level edge
            point = (round(point[0] * 1.5) / 1.5 + rng.choice([-1, 1]) * 1e-4, round(point[1]) + rng.choice([-1, 1]) * 1e-4)
        codes.append(meshcode.to_code(*point, level))
    return codes


def pairs_of(program, args):
    """code,other lines of meshcode's relatives as (code, other) pairs."""
    lines = program.lines(*args)
    assert lines[0].startswith("code,")
    return [tuple(line.split(",")) for line in lines[1:]]


@pytest.mark.parametrize("k", [1, 2, 5])
def test_rings_and_disks(program, k):
    codes = list(dict.fromkeys(CORNER_CELLS + random_cells(rng.choice(LEVELS), 10)))
    rings = pairs_of(program, ["neighbours", "--ring", "--distance=%d" % k, *codes])
    disks = pairs_of(program, ["neighbours", "--distance=%d" % k, *codes])
    for code in codes:
        ring = [b for a, b in rings if a == code]
        assert list(meshcode.ring(code, k)) == ring, code
        # The disk is the cell and its neighbours within k, in code order.
        around = [b for a, b in disks if a == code]
        assert list(meshcode.disk(code, k)) == sorted(around + [code]), code
    got = meshcode.ring(codes, k)
    assert list(zip((codes[i] for i in got.index), got.code)) == rings
    assert list(meshcode.ring(codes[0], 0)) == [codes[0]] and list(meshcode.disk(codes[0], 0)) == [codes[0]]


def test_distances_against_the_program(program):
    for level in LEVELS:
        a, b = random_cells(level, 20), random_cells(level, 20)
        want = [int(program.lines("distance", x, y)[0]) for x, y in zip(a, b)]
        assert list(meshcode.distance(a, b)) == want, level
        assert meshcode.distance(a[0], b[0]) == want[0]
    # Across the corner of four first-level cells one step is one step.
    assert meshcode.distance("53390000", "52387799") == 1
    assert list(meshcode.distance(["53390000", "53390011"], "53390000")) == [0, 1]


def test_compact_and_uncompact(program):
    for level in ["1", "2", "5x", "3", "4", "5", "6"]:
        parent_level = {"1": "1", "2": "1", "5x": "2", "3": "5x", "4": "3", "5": "4", "6": "5"}[level]
        whole = meshcode.parent(random_cells(level, 3), parent_level)
        cells = list(meshcode.children(whole[0], level)) if level != "1" else list(whole)
        cells += random_cells(level, 30)
        rng.shuffle(cells)
        want = program.lines("compact", *cells)
        got = meshcode.compact(cells)
        assert list(got) == want, level
        # Back to the level, the same set of cells each once.
        assert list(meshcode.uncompact(got, level)) == program.lines("uncompact", "--level=" + level, *want)
        assert set(meshcode.uncompact(got, level)) == set(cells)
    # A 2x cell is read as the four standard cells it holds.
    assert list(meshcode.compact(["533900005"])) == sorted(meshcode.children("533900005", "3"))


def test_dissolve_as_the_program_writes_it(program):
    for level in ["3", "4", "6", "2x"]:
        codes = list(meshcode.disk(random_cells(level, 1)[0], 3))
        codes = [c for c in codes if rng.random() < 0.7] + ["53390000", "53390011"]  # corner-touching pair
        want = json.loads(program.run("dissolve", *codes)[0])
        got = meshcode.dissolve(codes)
        assert got["type"] == "MultiPolygon"
        assert [[[list(p) for p in ring] for ring in poly] for poly in got["coordinates"]] == \
            [f["geometry"]["coordinates"] for f in want["features"]]


def test_dissolve_reads_as_a_valid_shape_with_the_cells_area():
    from shapely.geometry import shape
    codes = [c for c in meshcode.disk("53394611", 2) if c != "53394611"]  # a square with a hole
    outline = shape(meshcode.dissolve(codes))
    assert outline.is_valid and len(outline.geoms) == 1 and len(outline.geoms[0].interiors) == 1
    cells = sum(shape({"type": "Polygon", "coordinates": [[(w, s), (e, s), (e, n), (w, n), (w, s)]]}).area
                for s, w, n, e in meshcode.bounds(codes))
    assert outline.area == pytest.approx(cells, rel=1e-12)


def test_areas_as_the_program_gives_them(program):
    codes = CORNER_CELLS + [c for level in LEVELS for c in random_cells(level, 3)]
    rows = program.lines("cell", "--jis", "--csv", "--area", *codes)[1:]
    want = [row.rsplit(",", 1)[1] for row in rows]
    got = meshcode.area(codes)
    assert ["%.6f" % a for a in got] == want
    assert meshcode.area("5339") == got[CORNER_CELLS.index("5339")]


@pytest.mark.parametrize("north, east", [(0, 0), (0.5, 0.5), (1, 1), ("0.25", "0.75"), (Decimal("0.1"), "2"), (-1, 0.5)])
def test_points_at_fractions_are_exact(north, east):
    codes = CORNER_CELLS + [c for level in LEVELS for c in random_cells(level, 2)]
    got = meshcode.point_at(codes, north, east)
    n, e = (Fraction(str(v)) if not isinstance(v, float) else Fraction(v) for v in (north, east))
    for code, (lat, lon) in zip(codes, got):
        s, w, _, _ = meshcode.bounds(code)
        step = EIGHTHS[meshcode.level(code)]
        south = Fraction(round(s * ROWS_PER_DEGREE), ROWS_PER_DEGREE)
        west = Fraction(round((w - 100) * COLUMNS_PER_DEGREE), COLUMNS_PER_DEGREE) + 100
        assert lat == float(south + n * Fraction(step, ROWS_PER_DEGREE)), code
        assert lon == float(west + e * Fraction(step, COLUMNS_PER_DEGREE)), code
    assert meshcode.point_at("53390000") == meshcode.center("53390000")


@pytest.mark.parametrize("mode", ["overlap", "centre", "inside"])
def test_cover_modes(program, mode, tmp_path):
    for level in ["3", "4", "2x"]:
        box = ("35.5", "139.5", "35.5125", "139.51875")  # on and between edges of several levels
        want = program.lines("cover", "--level=" + level, "--mode=" + mode, "--bbox=" + ",".join(box))
        assert list(meshcode.cover(box, level, mode=mode)) == want
    ring = [[139.70, 35.62], [139.78, 35.62], [139.74, 35.68], [139.70, 35.62]]
    path = tmp_path / "triangle.geojson"
    # The same doubles, written as their exact decimals for meshcode to read.
    path.write_text('{"type":"Polygon","coordinates":[[%s]]}' % ",".join(
        "[%s,%s]" % (exact_text(x), exact_text(y)) for x, y in ring))
    want = program.lines("cover", "--level=4", "--mode=" + mode, "--geojson=" + str(path))
    assert list(meshcode.cover({"type": "Polygon", "coordinates": [ring]}, "4", mode=mode)) == want


@pytest.mark.parametrize("call, fault, message", [
    (lambda: meshcode.ring("53390000", -1), "StepsNegative", "^k: the number of steps -1 is below 0$"),
    (lambda: meshcode.disk(["53390000", "5339x"], 1), "CodeCharacter", "index 1: 5339x"),
    (lambda: meshcode.disk("5339", 500, max_cells=1000), "TooManyCells", "more than max_cells=1000"),
    (lambda: meshcode.distance("53390000", "5339"), "LevelsDiffer", "of different levels"),
    (lambda: meshcode.distance(["5339", "5340"], ["5339"]), None, r"differ in shape: \(2,\) and \(1,\)"),
    (lambda: meshcode.uncompact(["53390000"], "2"), "NotFiner", "not a level of cells that divide this one"),
    (lambda: meshcode.uncompact(["533900005"], "5x"), "NotFiner", "not a level of cells that divide this one"),
    (lambda: meshcode.uncompact(["5339"], "6", max_cells=1000), "TooManyCells", "more than max_cells=1000"),
    (lambda: meshcode.dissolve(["5339", "53390000111"], max_cells=1000), "TooManyCells", "more than max_cells=1000"),
    (lambda: meshcode.cover((35, 139, 36, 140), "1", mode="middle"), "ModeUnknown",
     "no cover mode \"middle\": a mode is one of overlap"),
    (lambda: meshcode.point_at("5339", "x", 0), "NumberSyntax", "^north: "),
    (lambda: meshcode.point_at("5339", 0.5, float("nan")), "NumberSyntax", "^east: "),
])
def test_faults(call, fault, message):
    with pytest.raises(meshcode.MeshCodeError, match=message) as e:
        call()
    assert e.value.fault == fault
