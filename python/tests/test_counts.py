"""count at many cells equals a code per position counted by NumPy, with exact sums, and raises the
fault a scan in position order meets first; merge_counts of the parts of the rows equals count of
all of them."""
import math
from collections import defaultdict

import numpy as np
import pytest

import meshcode


def positions(n, seed):
    """Positions spread over the area of codes, a tenth of them on exact edges of 1/8 cells."""
    rng = np.random.default_rng(seed)
    lat, lon = rng.uniform(20, 46, n), rng.uniform(122, 154, n)
    lat[::10] = rng.integers(20 * 960, 46 * 960, len(lat[::10])) / 960
    lon[1::10] = 100 + rng.integers(22 * 640, 54 * 640, len(lon[1::10])) / 640
    return lat, lon


@pytest.mark.parametrize("level", ["1", "2", "5x", "2x", "3", "4", "5", "6"])
def test_counts_are_codes_counted(level):
    lat, lon = positions(60000, 1)
    codes = meshcode.to_code(lat, lon, level)
    want_codes, want_counts = np.unique(codes, return_counts=True)
    got = meshcode.count(lat, lon, level)
    assert got.code.dtype == np.dtype("<U11") and got.code.tolist() == want_codes.tolist()
    assert got.count.tolist() == want_counts.tolist() and got.sums is None and got.left_out == 0
    as_int = meshcode.count(lat, lon, level, as_int=True)
    assert as_int.code.dtype == np.int64 and as_int.code.tolist() == [int(c) for c in want_codes]
    assert as_int.count.tolist() == want_counts.tolist()


def test_sums_per_cell():
    lat, lon = positions(40000, 2)
    rng = np.random.default_rng(3)
    whole = rng.integers(-2**40, 2**40, len(lat))
    # Floats of very different sizes, so that any sum but the exact one rounded once goes wrong.
    real = rng.standard_normal(len(lat)) * 10.0 ** rng.integers(-20, 20, len(lat))
    real[::7] = np.nan
    codes = meshcode.to_code(lat, lon, "4").tolist()
    by_cell = defaultdict(list)
    for k, c in enumerate(codes):
        by_cell[c].append(k)
    cells = sorted(by_cell)
    got = meshcode.count(lat, lon, "4", whole, as_int=True)
    assert got.code.tolist() == [int(c) for c in cells]
    assert got.sums.tolist() == [sum(int(whole[k]) for k in by_cell[c]) for c in cells]
    got = meshcode.count(lat, lon, "4", real)
    want = [[real[k] for k in by_cell[c] if not math.isnan(real[k])] for c in cells]
    assert got.code.tolist() == cells
    np.testing.assert_array_equal(got.sums, [math.fsum(w) if w else math.nan for w in want])


# Faults as a scan in position order meets them: (lat, lon, weights, errors, message).
ONE, TWO, OUT = 35.7, 36.7, 95.0  # latitudes of two cells (at longitude 139.7) and of no cell
EDGE = 2**62
FIRST_FAULT = [
    ([ONE, ONE, ONE, OUT], [EDGE, EDGE, 1, 1], "raise", "the sum of the weights of 53394545 lies beyond 64 bits"),
    ([ONE, OUT, ONE, ONE], [EDGE, 1, EDGE, EDGE], "raise", "^index 1: the latitude 95 is beyond"),
    ([ONE, OUT, ONE, ONE], [EDGE, 1, EDGE, EDGE], "none", "the sum of the weights of 53394545 lies beyond"),
    # The cell later in code order overflows first.
    ([TWO, ONE, TWO, ONE], [EDGE, EDGE, EDGE, EDGE], "raise", "the sum of the weights of 55390545 lies beyond"),
    ([ONE, TWO, ONE, TWO, ONE, TWO], [-EDGE, -EDGE, -EDGE, -EDGE, -1, -1], "raise", "of the weights of 53394545 lies"),
    # In position order 2^63 - 1 + 1 leaves 64 bits, though the whole sum would not.
    ([ONE, ONE, ONE], [2**63 - 1, 1, -1], "raise", "of 53394545 lies beyond 64 bits"),
    ([ONE, ONE, OUT], [1.0, math.inf, 1.0], "raise", "^index 1: the weight is infinite$"),
    ([ONE, OUT, ONE], [1.0, 1.0, -math.inf], "raise", "^index 1: the latitude 95"),
    ([ONE, ONE, TWO], [1e308, 1e308, 1.0], "raise", "^the sum of the weights of 53394545 lies beyond the doubles$"),
]


@pytest.mark.parametrize("lat, weights, errors, message", FIRST_FAULT)
def test_the_first_fault_in_position_order_is_raised(lat, weights, errors, message):
    with pytest.raises(meshcode.MeshCodeError, match=message):
        meshcode.count(np.array(lat), np.full(len(lat), 139.7), "3", np.array(weights), errors=errors)


def test_merged_parts_count_as_the_whole():
    lat, lon = positions(30000, 4)
    lat[5::97] = 95.0
    weights = np.random.default_rng(5).integers(0, 1000, len(lat))
    whole = meshcode.count(lat, lon, "5", weights, errors="none")
    bounds = [0, 1, 7000, 7000, 19000, len(lat)]  # an empty part and a part of one
    for as_int in (False, True):
        parts = [meshcode.count(lat[a:b], lon[a:b], "5", weights[a:b], errors="none", as_int=as_int)
                 for a, b in zip(bounds, bounds[1:])]
        got = meshcode.merge_counts(parts)
        assert got.code.dtype == (np.int64 if as_int else np.dtype("<U11"))
        assert got.code.tolist() == (whole.code.astype(np.int64) if as_int else whole.code).tolist()
        assert got.count.tolist() == whole.count.tolist() and got.sums.tolist() == whole.sums.tolist()
        assert got.left_out == whole.left_out == len(lat[5::97])
    real = meshcode.merge_counts([meshcode.count(lat[:9], lon[:9], "1", np.full(9, 0.5), errors="none"),
                                  meshcode.count(lat[:9], lon[:9], "1", np.full(9, np.nan), errors="none")])
    assert real.sums.tolist() == (meshcode.count(lat[:9], lon[:9], "1", np.full(9, 0.5), errors="none").sums).tolist()
    assert meshcode.merge_counts([]).code.tolist() == []


@pytest.mark.parametrize("parts, message", [
    (lambda: [meshcode.count([35.7], [139.7], as_int=True), meshcode.count([35.7], [139.7])],
     "all have codes as numbers, or all as texts"),
    (lambda: [meshcode.count([35.7], [139.7], "3", [1]), meshcode.count([35.7], [139.7])],
     "all have sums, or none has"),
    (lambda: [meshcode.count([35.7], [139.7], "3", [2**62], as_int=True)] * 2,
     "^the sum of the weights of 53394545 lies beyond 64 bits$"),
])
def test_merges_refused(parts, message):
    with pytest.raises(meshcode.MeshCodeError, match=message) as e:
        meshcode.merge_counts(parts())
    assert e.value.fault is None
