"""Every function of the package against the meshcode program on the same inputs."""
import json
import random
from fractions import Fraction

import numpy as np
import pytest

import meshcode
from conftest import EIGHTHS, dms, edges, exact_text

LEVELS = list(EIGHTHS)
rng = random.Random(22)


def random_degrees(n):
    """Positions over the whole area and a little beyond it, as float64."""
    lat = np.array([rng.uniform(6.0, 67.0) for _ in range(n)])
    lon = np.array([rng.uniform(109.0, 201.0) for _ in range(n)])
    return lat, lon


def edge_doubles(level, n):
    """For cells of the level, the doubles nearest their south-west corners and the doubles
    either side of those: the places where a formula in doubles goes wrong."""
    first, end = 6400 // EIGHTHS[level], 64000 // EIGHTHS[level]
    corners = edges(level, [rng.randrange(first, end) for _ in range(n)], [rng.randrange(first, end) for _ in range(n)])
    lat = np.array([float(a) for a, _ in corners])
    lon = np.array([float(b) for _, b in corners])
    lat = np.concatenate([lat, np.nextafter(lat, -np.inf), np.nextafter(lat, np.inf), lat, lat])
    lon = np.concatenate([lon, lon, lon, np.nextafter(lon, -np.inf), np.nextafter(lon, np.inf)])
    return lat, lon


def expected_codes(program, lat_texts, lon_texts):
    return program.codes_of(lat_texts, lon_texts, LEVELS)


def check_codes(program, lat, lon, lat_texts, lon_texts):
    expected = expected_codes(program, lat_texts, lon_texts)
    for level in LEVELS:
        got = meshcode.to_code(lat, lon, level, errors="none")
        want = np.array(expected[level])
        assert list(np.ma.filled(got, "")) == list(want), level


def test_random_doubles_at_every_level(program):
    lat, lon = random_degrees(20000)
    check_codes(program, lat, lon, [exact_text(v) for v in lat], [exact_text(v) for v in lon])


@pytest.mark.parametrize("level", LEVELS)
def test_doubles_on_and_beside_cell_edges(program, level):
    lat, lon = edge_doubles(level, 300)
    check_codes(program, lat, lon, [exact_text(v) for v in lat], [exact_text(v) for v in lon])


@pytest.mark.parametrize("level", LEVELS)
def test_texts_exactly_on_cell_edges(program, level):
    # Degrees, minutes and seconds put every corner of every level on the exact edge, where
    # the double nearest it may lie on either side.
    first, end = 6400 // EIGHTHS[level], 64000 // EIGHTHS[level]
    corners = edges(level, [rng.randrange(first, end) for _ in range(300)], [rng.randrange(first, end) for _ in range(300)])
    lat = [dms(a) for a, _ in corners]
    lon = [dms(b) for _, b in corners]
    # Full-width forms and decimal texts read as meshcode reads them.
    lat[0], lon[0] = "３５．６７５", "１３９．７６２５"
    lat[1], lon[1] = "35.675", "139.7625"
    check_codes(program, np.array(lat), np.array(lon), lat, lon)


def test_the_documented_edge_case():
    # 35.675 lies on the edge between two standard cells; the double nearest it lies just below.
    assert meshcode.to_code("35.675", "139.7625") == "53394611"
    assert meshcode.to_code(35.675, 139.7625) == "53394600"
    assert Fraction(35.675) < Fraction("35.675")


def test_bounds_center_level(program):
    lat, lon = random_degrees(200)
    codes = np.concatenate([meshcode.to_code(lat, lon, level, errors="none").compressed() for level in LEVELS])
    out, _ = program.run("cell", "--jis", "--format=geojson", *codes)
    features = json.loads(out)["features"]
    # The corners meshcode writes are the shortest decimals of the doubles nearest the exact
    # corners: read back, the very doubles.
    ring = np.array([f["geometry"]["coordinates"][0] for f in features])
    want = np.stack([ring[:, 0, 1], ring[:, 0, 0], ring[:, 2, 1], ring[:, 2, 0]], axis=1)
    assert np.array_equal(meshcode.bounds(codes), want)
    assert list(meshcode.level(codes)) == [f["properties"]["level"] for f in features]
    assert meshcode.bounds(codes[0]) == tuple(want[0])
    # The centre: meshcode's text shows it exactly in degrees, minutes and seconds.
    centres = []
    for line in program.lines("cell", "--jis", *codes):
        if line.strip().startswith("centre"):
            lat_dms, lon_dms = line.split()[1:3]
            centres.append([float(read_dms(lat_dms)), float(read_dms(lon_dms))])
    assert np.array_equal(meshcode.center(codes), np.array(centres))


def read_dms(text):
    degrees, rest = text.split("°")
    minutes, rest = rest.split("'")
    return int(degrees) + Fraction(int(minutes), 60) + Fraction(rest.rstrip('"')) / 3600


def test_parent_and_children(program):
    lat, lon = random_degrees(100)
    for fine in ["2", "5x", "2x", "3", "4", "5", "6"]:
        codes = meshcode.to_code(lat, lon, fine, errors="none").compressed()
        for coarse in LEVELS[:LEVELS.index(fine) + 1]:
            if {coarse, fine} == {"5x", "2x"}:  # neither holds the other
                continue
            out = program.lines("parent", "--level=" + coarse, *codes)
            assert list(meshcode.parent(codes, coarse)) == [line.split(",")[1] for line in out[1:]], (coarse, fine)
            if coarse == fine:
                continue
            index, children = meshcode.children(meshcode.parent(codes[:5], coarse), fine)
            out = program.lines("children", "--level=" + fine, *meshcode.parent(codes[:5], coarse))
            pairs = [line.split(",") for line in out[1:]]
            assert list(children) == [child for _, child in pairs]
            assert list(meshcode.parent(codes[:5], coarse)[index]) == [code for code, _ in pairs]
    assert list(meshcode.children("533946", "5x")) == program.lines("children", "--level=5x", "533946")


@pytest.mark.parametrize("code", ["53390000", "5339", "533900", "53390000111", "533900005", "5339001", "3036"])
@pytest.mark.parametrize("distance", [1, 3])
def test_neighbours_across_first_level_corners(program, code, distance):
    # 53390000 is the south-west cell of the first-level cell 5339: its neighbours lie in three
    # other first-level cells; 3036 lies at the south-west corner of the area.
    want = program.lines("neighbours", "--distance=%d" % distance, code)
    assert list(meshcode.neighbours(code, distance)) == want
    pairs = meshcode.neighbours([code, code], distance)
    assert list(pairs.code) == want * 2 and list(pairs.index) == [0] * len(want) + [1] * len(want)


@pytest.mark.parametrize("level", LEVELS)
def test_box_covers(program, level):
    size = {"1": 3.0, "2": 0.5, "5x": 0.3, "2x": 0.1, "3": 0.05, "4": 0.02, "5": 0.01, "6": 0.005}[level]
    for _ in range(3):
        s, w = rng.uniform(20, 45), rng.uniform(125, 145)
        box = (s, w, s + size * rng.random(), w + size * rng.random())
        want = program.lines("cover", "--level=" + level, "--bbox=" + ",".join(exact_text(v) for v in box))
        assert list(meshcode.cover(box, level)) == want
    # On exact edges, decimal texts: the cells that only touch the box are out.
    assert list(meshcode.cover(("35.675", "139.7625", "35.68333333333333333", "139.775"), "3")) == \
        program.lines("cover", "--level=3", "--bbox=35.675,139.7625,35.68333333333333333,139.775")


def test_polygon_covers(program, tmp_path):
    from shapely.geometry import Polygon, mapping
    outer = [(139.70, 35.62), (139.78, 35.62), (139.78, 35.68), (139.70, 35.68), (139.70, 35.62)]
    hole = [(139.72, 35.64), (139.75, 35.64), (139.75, 35.66), (139.72, 35.66), (139.72, 35.64)]
    polygon = Polygon(outer, [hole])
    path = tmp_path / "town.geojson"
    # The same doubles, written as their exact decimals for meshcode to read.
    rings = ",".join("[" + ",".join("[%s,%s]" % (exact_text(x), exact_text(y)) for x, y in ring) + "]"
                     for ring in (outer, hole))
    text = '{"type":"Polygon","coordinates":[%s]}' % rings
    path.write_text(text)
    for level in ["3", "4", "2x"]:
        want = program.lines("cover", "--level=" + level, "--geojson=" + str(path))
        assert list(meshcode.cover(polygon, level)) == want
        assert list(meshcode.cover(mapping(polygon), level)) == want
        assert list(meshcode.cover({"type": "Feature", "properties": {}, "geometry": mapping(polygon)}, level)) == want


def count_table(program, lat_texts, lon_texts, weight_texts, level):
    rows = "lat,lon,w\n" + "".join("%s,%s,%s\n" % row for row in zip(lat_texts, lon_texts, weight_texts))
    out, _ = program.run("count", "--level=" + level, "-H", "--lat=lat", "--lon=lon", "--sum=w",
                         "--output-encoding=utf-8", input=rows.encode(), status=None)
    return [line.split(",") for line in out.splitlines()[1:]]


@pytest.mark.parametrize("level", ["1", "2x", "3", "6"])
def test_counts_with_sums(program, level):
    lat, lon = random_degrees(3000)
    lat, lon = lat / 8 + 32, lon / 8 + 122  # a small region, so that cells hold many positions
    lat_texts, lon_texts = [exact_text(v) for v in lat], [exact_text(v) for v in lon]
    whole = np.array([rng.randrange(-10**12, 10**12) for _ in lat], dtype=np.int64)
    want = count_table(program, lat_texts, lon_texts, [str(v) for v in whole], level)
    got = meshcode.count(lat, lon, level, whole)
    assert list(got.code) == [r[0] for r in want]
    assert list(got.count) == [int(r[1]) for r in want]
    assert list(got.sums) == [int(r[2]) for r in want]
    # Float weights: meshcode sums their exact decimal values exactly; the package gives the
    # double nearest that exact sum.
    real = np.array([rng.uniform(-1, 1) * 10 ** rng.randrange(-5, 15) for _ in lat])
    want = count_table(program, lat_texts, lon_texts, [exact_text(v) for v in real], level)
    got = meshcode.count(lat, lon, level, real)
    assert list(got.sums) == [float(Fraction(r[2])) for r in want]
    assert got.sums.dtype == np.float64 and got.left_out == 0
    # Texts count as meshcode reads them, and positions without codes are left out when asked.
    with_bad = meshcode.count(lat_texts + ["95"], lon_texts + ["139"], level, errors="none")
    assert list(with_bad.count) == list(got.count) and with_bad.left_out == 1 and with_bad.sums is None


def test_inputs_of_every_kind():
    # Each kind of column is read at its exact value: a double on the edge's near side stays there
    # whether it comes as float64, float32, an object array or beside a text column.
    import pandas
    from decimal import Decimal
    below, on = "53394601", "53394611"  # 35.675 as a double lies just below the edge; as a text, on it
    assert meshcode.to_code(35.675, "139.7625") == below
    assert meshcode.to_code(np.array([35.675], dtype=object), ["139.7625"])[0] == below
    assert meshcode.to_code(pandas.Series([35.675]), pandas.Series(["139.7625"]))[0] == below
    assert meshcode.to_code(Decimal("35.675"), Decimal("139.7625")) == on
    assert meshcode.to_code(np.array([b"35.675"]), np.array([b"139.7625"]))[0] == on
    assert meshcode.to_code(np.float32(35.5), 139.75) == meshcode.to_code(35.5, 139.75) == "53392600"
    assert meshcode.to_code(np.array([35]), np.array([139]))[0] == "52394000"
    column = pandas.Series(["35.675", None, np.nan, pandas.NA, "３５．６"], dtype=object)
    got = meshcode.to_code(column, ["139.7625"] * 5, errors="none")
    assert list(got.mask) == [False, True, True, True, False] and got[0] == on and got[4] == "53393621"
    with pytest.raises(meshcode.MeshCodeError, match="a position is a number or a text, not object"):
        meshcode.to_code(np.array([object()], dtype=object), [139])
