"""Missing values: a masked element or pandas' NA is a position, weight or code that is not
there, never an error; nullable pandas columns without NA behave as NumPy's own dtypes."""
import numpy as np
import pandas as pd
import pytest

import meshcode

LAT = [35.681236, 35.675, 43.0621, 35.6]
LON = [139.767125, 139.7625, 141.3544, 139.7]


def with_missing(values, at, kind):
    """values with the element at `at` missing, as each kind of column holds it."""
    if kind == "masked":
        return np.ma.array(values, mask=[k == at for k in range(len(values))])
    if kind == "object NA":
        return np.array([pd.NA if k == at else v for k, v in enumerate(values)], dtype=object)
    dtype = {"Float64": "Float64", "Int64": "Int64", "string": "string", "boolean": "boolean"}[kind]
    return pd.Series([pd.NA if k == at else v for k, v in enumerate(values)], dtype=dtype)


POSITION_KINDS = ["masked", "object NA", "Float64"]


@pytest.mark.parametrize("kind", POSITION_KINDS)
@pytest.mark.parametrize("side", ["lat", "lon"])
def test_a_missing_position_has_no_code_and_is_no_error(kind, side):
    lat, lon = (with_missing(LAT, 1, kind), LON) if side == "lat" else (LAT, with_missing(LON, 1, kind))
    want = meshcode.to_code(LAT, LON)
    got = meshcode.to_code(lat, lon)  # errors="raise": a missing value is not a fault of the data
    assert got.mask.tolist() == [False, True, False, False]
    assert got.compressed().tolist() == [want[0], want[2], want[3]]
    counts = meshcode.count(lat, lon, "3", weights=[1, 10, 100, 1000])
    assert counts.left_out == 1 and sum(counts.count) == 3 and sum(counts.sums) == 1101


@pytest.mark.parametrize("kind", ["masked", "object NA", "string"])
def test_missing_position_texts(kind):
    got = meshcode.to_code(with_missing(["35.675", "35.68", "x"], 2, kind), "139.7625")
    assert got.mask.tolist() == [False, False, True] and got[0] == "53394611"


def test_the_brief_weights_example():
    # 20 is masked: the three cells hold 1327, nothing and 5, so the weights sum to 1332, not 1352.
    counts = meshcode.count(LAT[:3], LON[:3], "3", weights=np.ma.array([1327, 20, 5], mask=[0, 1, 0]))
    assert counts.code.tolist() == ["53394600", "53394611", "64414278"]
    assert counts.sums.tolist() == [0, 1327, 5] and counts.count.tolist() == [1, 1, 1] and counts.left_out == 0


@pytest.mark.parametrize("kind, weights, sums", [
    # The second position's cell, 53394600, has no other position: no weight at all.
    ("masked", [1, 20, 300, 4000], [4000, 0, 1, 300]),
    ("Int64", [1, 20, 300, 4000], [4000, 0, 1, 300]),
    ("object NA", [1, 20, 300, 4000], [4000, 0, 1, 300]),
    ("masked", [1.5, 20.0, 300.0, 4000.0], [4000.0, np.nan, 1.5, 300.0]),  # a cell with no weight: NaN
    ("Float64", [1.5, 20.0, 300.0, 4000.0], [4000.0, np.nan, 1.5, 300.0]),
    ("boolean", [True, True, False, True], [1, 0, 1, 0]),
])
def test_a_missing_weight_is_left_out_of_its_sum(kind, weights, sums):
    counts = meshcode.count(LAT, LON, "3", weights=with_missing(weights, 1, kind))
    assert counts.code.tolist() == ["53393525", "53394600", "53394611", "64414278"]
    assert counts.count.tolist() == [1, 1, 1, 1]
    np.testing.assert_array_equal(counts.sums, sums)
    assert counts.sums.dtype.kind == ("f" if isinstance(weights[0], float) else "i")


CODES = ["53394611", "53394612", "53394613"]
CODE_KINDS = [("masked", CODES), ("object NA", CODES), ("string", CODES), ("Int64", [int(c) for c in CODES])]


@pytest.mark.parametrize("kind, codes", CODE_KINDS)
@pytest.mark.parametrize("function", [
    meshcode.bounds, meshcode.center, meshcode.level, meshcode.area, meshcode.point_at,
    lambda c: meshcode.parent(c, "1"), lambda c: meshcode.distance(c, "53394622"),
])
def test_a_missing_code_gives_a_masked_result(kind, codes, function):
    want = function([CODES[0], CODES[2]])
    got = function(with_missing(codes, 1, kind))
    assert isinstance(got, np.ma.MaskedArray) and len(got) == 3
    assert np.ma.getmaskarray(got)[1].all() and not np.ma.getmaskarray(got)[[0, 2]].any()
    np.testing.assert_array_equal(np.ma.getdata(got)[[0, 2]], want)


@pytest.mark.parametrize("kind, codes", CODE_KINDS)
def test_a_missing_code_has_no_cells(kind, codes):
    given = with_missing(codes, 1, kind)
    for pairs in (meshcode.children(given, "6"), meshcode.neighbours(given), meshcode.ring(given, 1),
                  meshcode.disk(given, 1)):
        assert 1 not in pairs.index.tolist() and {0, 2} <= set(pairs.index.tolist())
    present = [str(codes[0]), str(codes[2])]
    assert meshcode.compact(given).tolist() == meshcode.compact(present).tolist()
    assert meshcode.uncompact(given, "6").tolist() == meshcode.uncompact(present, "6").tolist()
    assert meshcode.dissolve(given) == meshcode.dissolve(present)


@pytest.mark.parametrize("missing", [pd.NA, np.ma.masked])
def test_one_missing_value(missing):
    assert meshcode.to_code(missing, 139.7) is None and meshcode.to_code("35.6", missing) is None
    for function in (meshcode.bounds, meshcode.center, meshcode.level, meshcode.area, meshcode.point_at,
                     lambda c: meshcode.parent(c, "1"), lambda c: meshcode.distance(c, "5339")):
        assert function(missing) is None
    assert meshcode.children(missing, "2").tolist() == [] and meshcode.ring(missing, 1).tolist() == []
    assert meshcode.count(missing, 139.7).left_out == 1


def test_missing_values_hide_no_fault():
    # The bad position is still told by its own index, and the missing one before it is no fault.
    lat = np.ma.array([35.6, 35.6, 75.0], mask=[0, 1, 0])
    with pytest.raises(meshcode.MeshCodeError, match=r"^index 2: no code for this position") as e:
        meshcode.to_code(lat, 139.7)
    assert e.value.fault == "OutsideArea"
    with pytest.raises(meshcode.MeshCodeError, match=r"^index 2: ") as e:
        meshcode.count(lat, 139.7)
    codes = pd.Series(["5339", pd.NA, "5339x"], dtype="string")
    with pytest.raises(meshcode.MeshCodeError, match=r"^index 2: 5339x: 'x' is not a digit") as e:
        meshcode.bounds(codes)
    assert e.value.fault == "CodeCharacter"
    got = meshcode.to_code(lat, 139.7, errors="none")
    assert got.mask.tolist() == [False, True, True]
    assert meshcode.count(lat, 139.7, errors="none").left_out == 2


def test_a_masked_array_keeps_its_shape():
    lat = np.ma.array([[35.5, 35.6], [35.7, 35.8]], mask=[[0, 1], [0, 0]])
    got = meshcode.to_code(lat, np.full((2, 2), 139.75))
    assert got.shape == (2, 2) and got.mask.tolist() == [[False, True], [False, False]]
    assert got[1, 1] == meshcode.to_code(35.8, 139.75)


@pytest.mark.parametrize("nullable, plain", [
    (pd.Series(LAT, dtype="Float64"), np.array(LAT)),
    (pd.array([35, 36, 43, 35], dtype="Int64"), np.array([35, 36, 43, 35])),
])
def test_nullable_columns_without_na_behave_as_numpy(nullable, plain):
    got, want = meshcode.to_code(nullable, LON), meshcode.to_code(plain, LON)
    assert type(got) is np.ndarray and got.tolist() == want.tolist()
    counts = meshcode.count(nullable, LON, "3", weights=pd.Series([1, 2, 3, 4], dtype="Int64"))
    assert counts.sums.dtype == np.int64
    assert counts.sums.tolist() == meshcode.count(plain, LON, "3", weights=[1, 2, 3, 4]).sums.tolist()
    codes = pd.Series(["5339", "53394611"], dtype="string")
    assert type(meshcode.level(codes)) is np.ndarray and meshcode.level(codes).tolist() == ["1", "3"]
    assert meshcode.level(pd.array([5339], dtype="Int64")).tolist() == ["1"]
