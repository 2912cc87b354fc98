"""Integer codes: every function that gives codes gives their numbers with as_int=True, and every
function that takes codes takes numbers as it takes texts, refusing a number in its text's words."""
import numpy as np
import pandas
import pytest

import meshcode

# Codes of every level, on both sides of first-level edges, a 2x code and a 5x code.
CODES = ["5339", "533946", "5339463", "533946005", "53394611", "533946113", "5339461123", "53394611234",
         "6441", "64414278", "3036", "30360000"]
BOX = (35.6, 139.7, 35.7, 139.8)


def numbers(codes):
    return np.array([int(c) for c in codes], dtype=np.int64)


def _ints(values):
    return [_ints(v) for v in values] if isinstance(values, list) else None if values is None else int(values)


def plain(result, as_int=False):
    """A result as lists (a masked element as None), its codes as their numbers with as_int."""
    if isinstance(result, tuple) and hasattr(result, "_fields"):
        return tuple(plain(v, as_int and name == "code") for name, v in zip(result._fields, result))
    if isinstance(result, (dict, tuple)):
        return result
    values = np.ma.asarray(result).tolist()
    return _ints(values) if as_int else values


# Functions of codes, each with the codes it is asked about: given as texts, then as numbers in
# each form a caller has them, the results are equal; with as_int=True the codes they give are
# the texts' numbers.
OF_CODES = [
    ("bounds", lambda c, **k: meshcode.bounds(c), CODES),
    ("center", lambda c, **k: meshcode.center(c), CODES),
    ("level", lambda c, **k: meshcode.level(c), CODES),
    ("area", lambda c, **k: meshcode.area(c), CODES),
    ("point_at", lambda c, **k: meshcode.point_at(c, 0.25, "0.75"), CODES),
    ("distance", lambda c, **k: meshcode.distance(c, c[::-1]), ["53394611", "53394622", "64414278", "53394611"]),
    ("standard_code", lambda c, **k: meshcode.standard_code(c, **k), CODES),
    ("parent", lambda c, **k: meshcode.parent(c, "1", **k), CODES),
    ("children", lambda c, **k: meshcode.children(c, "6", **k), ["53394611", "5339461123"]),
    ("neighbours", lambda c, **k: meshcode.neighbours(c, 2, **k), ["53394611", "30360000"]),
    ("ring", lambda c, **k: meshcode.ring(c, 2, **k), ["53394611", "5339"]),
    ("disk", lambda c, **k: meshcode.disk(c, 1, **k), ["53394611", "533946005"]),
    ("compact", lambda c, **k: meshcode.compact(c, **k), meshcode.children("533946", "3").tolist() + ["5339461123"]),
    ("uncompact", lambda c, **k: meshcode.uncompact(c, "4", **k), ["53394611", "533946005"]),
    ("dissolve", lambda c, **k: meshcode.dissolve(c), ["53394611", "53394612", "53394622"]),
]
GIVES_CODES = {"standard_code", "parent", "children", "neighbours", "ring", "disk", "compact", "uncompact"}


@pytest.mark.parametrize("name, call, codes", OF_CODES, ids=[row[0] for row in OF_CODES])
def test_numbers_are_read_as_their_texts(name, call, codes):
    want = call(codes)
    as_numbers = [numbers(codes), numbers(codes).astype(np.uint64), numbers(codes).astype(np.int32) if
                  max(map(int, codes)) < 2**31 else numbers(codes), numbers(codes).tolist(),
                  pandas.Series(numbers(codes)), np.repeat(numbers(codes), 2)[::2]]
    for given in as_numbers:
        assert plain(call(given)) == plain(want), type(given)
    if name not in ("distance", "dissolve", "compact", "uncompact"):
        one = call(codes[0])
        for given in (int(codes[0]), np.int64(codes[0])):
            assert plain(call(given)) == plain(one)
    if name in GIVES_CODES:
        for given in (codes, numbers(codes)):
            got = call(given, as_int=True)
            assert plain(got) == plain(want, as_int=True)
            assert (got.code if isinstance(got, meshcode.Pairs) else got).dtype == np.int64
        assert plain(call(codes[0], as_int=True)) == plain(call(codes[0]), as_int=True)


def test_positions_give_numbers():
    rng = np.random.default_rng(5)
    lat, lon = rng.uniform(20, 46, 2000), rng.uniform(122, 154, 2000)
    lat[:3], lon[:3] = [35.675, 35.68333333333333, 95.0], [139.7625, 139.7625, 139.0]
    for level in meshcode.LEVELS:
        texts = meshcode.to_code(lat, lon, level, errors="none")
        got = meshcode.to_code(lat, lon, level, errors="none", as_int=True)
        assert got.dtype == np.int64 and got.mask.tolist() == texts.mask.tolist()
        assert got.compressed().tolist() == [int(c) for c in texts.compressed()]
        on_edges = meshcode.to_code("35.675", "139.7625", level, as_int=True)
        assert type(on_edges) is int and on_edges == int(meshcode.to_code("35.675", "139.7625", level))
        counts = meshcode.count(lat[:2], lon[:2], level, np.array([2, 3]), as_int=True)
        assert counts.code.tolist() == [int(c) for c in meshcode.count(lat[:2], lon[:2], level).code]
    assert meshcode.to_code(95, 139, as_int=True, errors="none") is None
    assert meshcode.cover(BOX, "3", as_int=True).tolist() == [int(c) for c in meshcode.cover(BOX, "3")]
    polygon = {"type": "Polygon", "coordinates": [[[139.7, 35.6], [139.8, 35.6], [139.75, 35.7], [139.7, 35.6]]]}
    assert meshcode.cover(polygon, "4", mode="centre", as_int=True).tolist() == \
        [int(c) for c in meshcode.cover(polygon, "4", mode="centre")]


def test_missing_codes_stay_missing():
    given = pandas.array([53394611, None, 5339], dtype="Int64")
    assert meshcode.level(given).tolist() == ["3", None, "1"]
    got = meshcode.parent(np.ma.array([53394611, 0, 64414278], mask=[False, True, False]), "1", as_int=True)
    assert got.dtype == np.int64 and got.mask.tolist() == [False, True, False]
    assert got.compressed().tolist() == [5339, 6441]
    assert meshcode.parent(pandas.NA, "1", as_int=True) is None


# Numbers that are no codes, refused in the words their texts are refused in.
BAD = [53390, 0, -5339, 533946115, 5339461199, 53394611235, 99999999, 10**11]


@pytest.mark.parametrize("bad", BAD)
def test_a_number_that_is_no_code_is_refused_as_its_text(bad):
    for call in (meshcode.level, meshcode.bounds, lambda c: meshcode.parent(c, "1", as_int=True),
                 lambda c: meshcode.neighbours(c, as_int=True)):
        faults = []
        for given in ([5339, str(bad)], np.array([5339, bad]), [5339, bad], str(bad), bad, np.int64(bad)):
            with pytest.raises(meshcode.MeshCodeError) as e:
                call(given)
            faults.append((e.value.fault, str(e.value)))
        assert e.value.fault is not None
        assert faults[:3] == [faults[0]] * 3 and faults[3:] == [faults[3]] * 3 and faults[0][1].startswith("index 1: ")


def test_as_int_is_a_flag():
    for call in (lambda: meshcode.to_code(35, 139, as_int="yes"), lambda: meshcode.parent("5339", 1, as_int=1),
                 lambda: meshcode.count([35], [139], as_int=None)):
        with pytest.raises(meshcode.MeshCodeError, match="^as_int is True or False, not "):
            call()
