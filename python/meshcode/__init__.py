"""JIS X 0410 regional mesh codes on NumPy arrays, from the exact model meshcode and SQL share.

Every position is read at its exact value: a float64 at the exact value the double holds, a text
("35.675", "35°40'30\"", full-width digits) exactly by the one coordinate reader. A point on a
cell edge belongs to the cell north or east of it. Levels are "1" (80 km), "2" (10 km), "5x",
"2x", "3" (1 km), "4", "5" and "6" (125 m). Faults raise MeshCodeError (a ValueError) in the
words meshcode uses; its attribute fault names the model's fault ("CodeCharacter", "LevelUnknown",
"StepsNegative", "BoxSouthNorth", ...), or is None for a refusal that is no fault of the model's
(a value of the wrong type, arrays of different shapes). A masked value or pandas' NA is a
missing value: a missing position or code gives a masked result (None for a scalar) and is no
error; count leaves it out.

Codes are read as meshcode and SQL read them: a 2x code in the standard's even-digit form
(553963445), and the windows' extension (".12N") read and left out of the cell, so that codes
copied from the windows work everywhere; standard_code(code, twofold_form="row-column") reads 2x
codes in the windows' row-and-column form and gives the standard's.

Functions take a scalar or an array (a list, NumPy array or pandas Series) and give a scalar or
a NumPy array: to_code, bounds, center, level, parent, children, neighbours, cover, count, ring,
disk, distance, area, point_at, standard_code. Sets of cells: compact, uncompact, dissolve. GeoPandas:
cells_frame and codes_of_points. Counts in parts: merge_counts, and count_partitions on Dask.

Integer codes: a code is also its digits read as a number (5339 for "5339", 53393599 for
"53393599"); a code's first digit is never 0, so the number keeps every digit, and the level
follows from the number of digits as from the text's. Every function that takes codes takes
these as well (a Python int, an integer NumPy array or pandas column), refusing a number that is
no code in the words it refuses that text in ("-5339", "53390"). Every function that gives codes
gives them as int64 with as_int=True (None or masked as the texts would be): 8 bytes a code
instead of the 44 of a <U11 text, and keys that pandas groups, sorts and merges far faster.
Integer codes of one level sort in code order; codes of mixed levels do not (texts do).
"""
from decimal import Decimal
import numbers
import struct
import sys
from typing import NamedTuple

import numpy as np

from . import _core
from ._core import MeshCodeError, __version__

__all__ = [
    "__version__", "LEVELS", "MeshCodeError", "Pairs", "Counts", "to_code", "bounds", "center", "level",
    "parent", "children", "neighbours", "cover", "count", "merge_counts", "count_partitions", "cells_frame",
    "codes_of_points", "ring", "disk", "distance", "compact", "uncompact", "dissolve", "area", "point_at",
    "standard_code",
]

LEVELS = ("1", "2", "5x", "2x", "3", "4", "5", "6")
MAX_CELLS = 10_000_000


class Pairs(NamedTuple):
    """Cells found for an array of codes: index[k] is the position in the array of the code that
    code[k] belongs to."""
    index: np.ndarray
    code: np.ndarray


class Counts(NamedTuple):
    """Positions per cell, in code order: sums is None without weights; left_out counts the
    positions without a code that errors="none" left out."""
    code: np.ndarray
    count: np.ndarray
    sums: "np.ndarray | None"
    left_out: int


def _key(value):
    """A level or a mode as the model reads it: levels may come as numbers (3); "5x" and "2x" only
    as texts. Anything else is passed on as its text, for the model to name in its refusal."""
    if isinstance(value, (str, bytes)):
        return _utf8(value)
    return str(value)


_level = _key


def _masked(errors):
    if not isinstance(errors, str) or errors not in ("raise", "none"):
        raise MeshCodeError("errors is 'raise' or 'none', not %r" % (errors,))
    return errors == "none"


def _utf8(text):
    """A text for the model: a str with lone surrogates goes as the bytes Python holds, which the
    model quotes escaped in its refusal, never as an encoding error."""
    if isinstance(text, str) and not text.isascii():
        try:
            text.encode("utf-8")
        except UnicodeEncodeError:
            return text.encode("utf-8", "surrogatepass")
    return text


def _pandas_na():
    pandas = sys.modules.get("pandas")
    return pandas.NA if pandas is not None else None


def _is_missing(value):
    """A value that stands for none: pandas' NA or NumPy's masked constant."""
    return value is np.ma.masked or (value is not None and value is _pandas_na())


def _exact_text(value, before=""):
    """An element of an object array as a position text: texts as they are, numbers exactly."""
    if value is None or (isinstance(value, float) and value != value):
        return None
    if isinstance(value, (str, bytes)):
        return _utf8(value)
    if isinstance(value, (float, np.floating)):
        return str(Decimal(float(value)))  # the double's exact value, not its shortest repr
    if isinstance(value, (numbers.Real, Decimal)):
        return str(value)
    if _is_missing(value):
        return None
    raise MeshCodeError("%sa position is a number or a text, not %s" % (before, type(value).__name__))


def _where(scalar, index):
    return "" if scalar else "index %d: " % index


def _array(values, what):
    """values as a NumPy array, and which of them are missing (masked, or pandas' NA): a bool array
    of its shape, or None where none can be. A masked array always gives its mask, so that its
    results come masked too; nullable pandas columns without NA behave as NumPy's own dtypes."""
    if isinstance(values, np.ma.MaskedArray):
        return np.asarray(values.data), np.ma.getmaskarray(values)
    pandas = sys.modules.get("pandas")
    dtype = getattr(values, "dtype", None)
    if pandas is not None and isinstance(dtype, pandas.api.extensions.ExtensionDtype) and hasattr(values, "to_numpy"):
        missing = np.asarray(pandas.isna(values), dtype=bool)
        numpy_dtype = getattr(dtype, "numpy_dtype", None)
        if numpy_dtype is not None and numpy_dtype.kind in "fiub":
            a = values.to_numpy(dtype=numpy_dtype, na_value=np.nan if numpy_dtype.kind == "f" else 0)
        else:
            a = values.to_numpy(dtype=object, na_value=None)
        return a, missing if missing.any() else None
    if _is_missing(values):
        return np.asarray(None, dtype=object), np.asarray(True)
    try:
        a = np.asarray(values)
    except (ValueError, TypeError) as e:
        raise MeshCodeError("%s are no array: %s" % (what, e)) from None
    if a.dtype.kind != "O":
        return a, None
    flat = a.ravel().tolist()
    missing = [_is_missing(v) for v in flat]
    if not any(missing):
        return a, None
    # With the missing values put aside, the others may all be numbers: an array of their own dtype.
    missing = np.asarray(missing, dtype=bool).reshape(a.shape)
    rest = [v for v, m in zip(flat, missing.ravel()) if not m]
    if all(isinstance(v, numbers.Real) and not isinstance(v, Decimal) for v in rest):
        numeric = np.zeros(a.shape, dtype=np.asarray(rest).dtype if rest else np.float64)
        numeric[~missing] = rest
        return numeric, missing
    a = a.copy()
    a[missing] = None
    return a, missing


def _shape(a, b, what):
    """The shape two arrays pair in: one shape, or one of them a scalar."""
    if a == b or not b:
        return a
    if not a:
        return b
    raise MeshCodeError("%s differ in shape: %s and %s" % (what, a, b))


def _column(a, what):
    """A flat column of doubles, or of texts (None for a missing one)."""
    if a.dtype.kind in "fiub":
        return np.ascontiguousarray(a, dtype=np.float64).ravel(), False
    if a.dtype.kind == "S":
        return a.ravel().tolist(), True
    if a.dtype.kind == "U":
        return [_utf8(v) for v in a.ravel().tolist()], True
    return [_exact_text(v, "index %d: %s: " % (k, what)) for k, v in enumerate(a.ravel().tolist())], True


def _positions(lat, lon):
    """Columns of the positions paired, whether they are texts, which are missing (or None), and
    the shape they pair in."""
    lat_array, lat_missing = _array(lat, "latitudes")
    lon_array, lon_missing = _array(lon, "longitudes")
    shape = _shape(lat_array.shape, lon_array.shape, "latitude and longitude")
    lat_column, lat_texts = _column(np.broadcast_to(lat_array, shape), "latitude")
    lon_column, lon_texts = _column(np.broadcast_to(lon_array, shape), "longitude")
    if lat_texts != lon_texts:  # one of each: the doubles as their exact decimals
        if not lat_texts:
            lat_column = [_exact_text(v) for v in lat_column.tolist()]
        if not lon_texts:
            lon_column = [_exact_text(v) for v in lon_column.tolist()]
    missing = None
    for m in (lat_missing, lon_missing):
        if m is not None:
            m = np.broadcast_to(m, shape)
            missing = m if missing is None else missing | m
    if missing is not None:
        missing = np.ascontiguousarray(missing, dtype=bool).ravel()
    return lat_column, lon_column, lat_texts or lon_texts, missing, shape


def _is_scalar(value):
    if value is np.ma.masked or isinstance(value, (str, bytes)):
        return True
    try:
        return np.ndim(value) == 0 and not isinstance(value, np.ndarray)
    except (ValueError, TypeError):
        return False  # a ragged list: _array refuses it


def _whole(value, name):
    if not isinstance(value, numbers.Integral) or isinstance(value, bool):
        raise MeshCodeError("%s is a whole number, not %r" % (name, value))
    return int(value)


# Whole numbers are held to the range of the model's types: a limit beyond it is no limit, and
# steps beyond it reach past every cell anyway.
def _steps(k, name="k"):
    k = _whole(k, name)
    if k < 0:
        _core.fail("StepsNegative", str(k), name + ": ")
    return min(k, 2**63 - 1)


def _limit(max_cells):
    limit = _whole(max_cells, "max_cells")
    if limit < 0:
        raise MeshCodeError("max_cells is a whole number, 0 or more, not %d" % limit)
    return min(limit, 2**64 - 1)


def _fraction(value, name):
    """A number given to the model exactly: a float64 at its exact value, an integer or a decimal
    text exactly."""
    if isinstance(value, (numbers.Integral, Decimal)) and not isinstance(value, bool):
        return str(value)
    if isinstance(value, numbers.Real):
        return float(value)
    if isinstance(value, (str, bytes)):
        return _utf8(value)
    _core.fail("NumberSyntax", type(value).__name__, name + ": ")


def to_code(lat, lon, level="3", *, errors="raise", as_int=False):
    """The code of the cell of the level that holds each position.

    lat, lon: degrees as numbers (float64 read at its exact value) or texts (decimal degrees,
    degrees-minutes-seconds by their marks, full-width forms, read exactly); scalars or arrays of
    one shape, or a scalar with an array. A point on a cell edge belongs to the cell north or east
    of it. A missing position (masked, or pandas' NA) has no code and is no error: its element
    comes out masked.
    errors="raise" raises MeshCodeError for the first position without a code, naming its index
    and why; errors="none" gives None for a scalar, or a masked array with those elements masked.
    Returns a str, or an array of str (dtype <U11) of the shape of the positions, masked where
    errors="none" or where a position may be missing (a masked array or a column with NA).
    as_int=True gives each code as its digits read as a number: an int, or an int64 array.
    """
    masked = _masked(errors)
    as_int = _flag(as_int, "as_int")
    scalar = _is_scalar(lat) and _is_scalar(lon)
    lat_column, lon_column, texts, missing, shape = _positions(lat, lon)
    run = _core.codes_of_texts if texts else _core.codes_of_degrees
    codes, good = run(lat_column, lon_column, _level(level), masked, scalar, missing, as_int)
    if scalar:
        return _code_out(as_int)(codes[0]) if good[0] else None
    codes, good = codes.reshape(shape), good.reshape(shape)
    return np.ma.MaskedArray(codes, mask=~good) if masked or missing is not None else codes


def _codes(code):
    """The codes for the model, whether one code was given, and which are missing (None where none
    can be): a flat list of code texts (None for a missing one), or an int64 array of codes as
    numbers when an array of integers without missing values was given, which the model reads
    without a Python object per code."""
    scalar = _is_scalar(code)
    a, missing = _array(code, "codes")
    if not scalar and missing is None and a.dtype.kind in "iu" and (
            a.dtype.kind == "i" or a.dtype.itemsize < 8 or not a.size or a.max() <= np.iinfo(np.int64).max):
        return np.ascontiguousarray(a, dtype=np.int64).ravel(), False, None
    flat = a.ravel().tolist()
    if missing is None:
        return [_code_text(c, _where(scalar, k)) for k, c in enumerate(flat)], scalar, None
    missing = missing.ravel()
    return [None if m else _code_text(c, _where(scalar, k)) for k, (c, m) in enumerate(zip(flat, missing))], \
        scalar, missing


def _shape_of(code):
    return () if _is_scalar(code) else _array(code, "codes")[0].shape


def _code_text(code, before):
    if isinstance(code, (str, bytes)):
        return _utf8(code)
    if isinstance(code, numbers.Integral):
        return str(code)
    if code is None:
        _core.fail("CodeEmpty", "", before)
    raise MeshCodeError("%sa code is a text or an integer, not %s" % (before, type(code).__name__))


def _flag(value, name):
    if not isinstance(value, (bool, np.bool_)):
        raise MeshCodeError("%s is True or False, not %r" % (name, value))
    return bool(value)


def _code_out(as_int):
    """How one code out of the model's array becomes a Python value."""
    return int if as_int else str


def _out(values, missing, scalar, convert):
    """A result per code: masked where a code is missing; for one code, None if it is."""
    if scalar:
        return None if missing is not None and missing[0] else convert(values[0])
    if missing is None:
        return values
    mask = missing.reshape((-1,) + (1,) * (values.ndim - 1))
    return np.ma.MaskedArray(values, mask=np.broadcast_to(mask, values.shape))


def bounds(code):
    """South, west, north and east of each code's cell in degrees, the doubles nearest the exact
    corners: a tuple for one code, an array of shape (n, 4) for an array of codes. A missing code
    (masked, or pandas' NA) gives None, or a masked row."""
    codes, scalar, missing = _codes(code)
    return _out(_core.bounds(codes, scalar), missing, scalar, lambda row: tuple(float(v) for v in row))


def center(code):
    """Latitude and longitude of each code's centre, the doubles nearest the exact centre: a
    tuple for one code, an array of shape (n, 2) for an array of codes; missing codes as bounds."""
    codes, scalar, missing = _codes(code)
    return _out(_core.centers(codes, scalar), missing, scalar, lambda row: tuple(float(v) for v in row))


def level(code):
    """The level of each code ("1", "2", "5x", "2x", "3", "4", "5" or "6"); None or masked for a
    missing code."""
    codes, scalar, missing = _codes(code)
    return _out(_core.levels(codes, scalar), missing, scalar, str)


def standard_code(code, twofold_form="standard", *, as_int=False):
    """The standard's code of each code, as the national statistics write it: the windows'
    extension (".12N") left out, and a 2x code read in twofold_form, "standard" (the even digits,
    553963445, as every function reads codes) or "row-column" (the windows' row and column 0 to 4,
    553963225). None or masked for a missing code; as_int=True gives the codes as numbers."""
    as_int = _flag(as_int, "as_int")
    codes, scalar, missing = _codes(code)
    return _out(_core.standard_codes(codes, _key(twofold_form), scalar, as_int), missing, scalar, _code_out(as_int))


def parent(code, level, *, as_int=False):
    """The code of the cell of the coarser level that holds each code's cell; a code at its own
    level is its own parent. The 5x and 2x cells lie in second-level cells, and hold the
    standard (third-level) cells and the finer ones. None or masked for a missing code; as_int=True
    gives the codes as numbers."""
    as_int = _flag(as_int, "as_int")
    codes, scalar, missing = _codes(code)
    return _out(_core.parents(codes, _level(level), scalar, as_int), missing, scalar, _code_out(as_int))


def children(code, level, *, as_int=False):
    """The cells of the finer level inside each code's cell, in code order: an array for one
    code, Pairs(index, code) for an array of codes; a missing code has none. as_int=True gives
    the codes as numbers."""
    as_int = _flag(as_int, "as_int")
    codes, scalar, _ = _codes(code)
    index, cells = _core.children(codes, _level(level), scalar, as_int)
    return cells if scalar else Pairs(index, cells)


def neighbours(code, distance=1, *, max_cells=MAX_CELLS, as_int=False):
    """The cells of each code's level within `distance` steps of it (the (2 distance + 1)²
    square less the cell), across first-level edges too, in code order; cells outside the area
    of codes are left out. An array for one code, Pairs(index, code) for an array of codes.
    More than max_cells cells around one code raises MeshCodeError; a missing code has none.
    as_int=True gives the codes as numbers."""
    as_int = _flag(as_int, "as_int")
    codes, scalar, _ = _codes(code)
    index, cells = _core.neighbours(codes, _steps(distance, "distance"), _limit(max_cells), scalar, as_int)
    return cells if scalar else Pairs(index, cells)


def _shown(value, width=60):
    """A value as a refusal quotes it: its repr in ASCII, cut short."""
    text = ascii(value)
    return text if len(text) <= width else text[:width - 3] + "..."


def _sequence(value):
    return isinstance(value, (list, tuple, np.ndarray))


def _coordinate(value):
    return isinstance(value, (numbers.Real, Decimal)) and not isinstance(value, (bool, np.bool_))


def _ring_wkb(ring, kind):
    # Each position is checked here, so that a mapping nested one level too deep or too shallow
    # is refused by what it holds, not by what float() makes of a list.
    if not _sequence(ring) or not all(_sequence(p) and len(p) >= 2 and _coordinate(p[0]) and _coordinate(p[1])
                                      for p in ring):
        raise MeshCodeError("the coordinates of a %s are rings of [longitude, latitude] numbers, not %s"
                            % (kind, _shown(ring)))
    try:
        points = [(float(p[0]), float(p[1])) for p in ring]
    except OverflowError:
        raise MeshCodeError("the coordinates of a %s hold a number beyond the doubles: %s"
                            % (kind, _shown(ring))) from None
    return struct.pack("<I", len(points)) + b"".join(struct.pack("<2d", *p) for p in points)


def _polygon_wkb(rings, kind):
    if not _sequence(rings):
        raise MeshCodeError("the coordinates of a %s are rings of [longitude, latitude] numbers, not %s"
                            % (kind, _shown(rings)))
    return struct.pack("<BII", 1, 3, len(rings)) + b"".join(_ring_wkb(r, kind) for r in rings)


def _mapping_wkb(geometry):
    kind = geometry.get("type")
    if kind == "Feature":
        inner = geometry.get("geometry") or {}
        if not isinstance(inner, dict):
            raise MeshCodeError("the geometry of a Feature is a mapping, not %s" % _shown(inner))
        return _mapping_wkb(inner)
    if kind not in ("Polygon", "MultiPolygon"):
        _core.fail("GeometryType", str(kind))
    if "coordinates" not in geometry:
        raise MeshCodeError("a %s has no coordinates" % kind)
    if kind == "Polygon":
        return _polygon_wkb(geometry["coordinates"], kind)
    polygons = geometry["coordinates"]
    if not _sequence(polygons):
        raise MeshCodeError("the coordinates of a MultiPolygon are polygons of rings, not %s" % _shown(polygons))
    return struct.pack("<BII", 1, 6, len(polygons)) + b"".join(_polygon_wkb(p, kind) for p in polygons)


def cover(area, level="3", *, mode="overlap", max_cells=MAX_CELLS, as_int=False):
    """The cells of the level that overlap the area by more than zero, in code order.

    mode="centre" takes instead the cells whose centre lies in the area, so that areas that tile
    the plane share out every cell to exactly one of them: a centre on the boundary counts as a
    point just east of it would (just north of it, on a boundary running east-west), so a box
    holds the centres on its south and west sides, not those on its north and east.
    mode="inside" takes the cells wholly in the area (touching its boundary from inside).

    area: a box (south, west, north, east) of numbers (float64 at their exact values) or decimal
    texts (exactly); a shapely Polygon or MultiPolygon (anything with __geo_interface__); or a
    GeoJSON-like mapping of a Polygon, MultiPolygon or Feature. Positions of a geometry are
    [longitude, latitude], as GeoJSON and GIS write them; holes are left out (even-odd rule).
    A cell that only touches the area along an edge or at a corner is not in it. More than
    max_cells cells raises MeshCodeError. as_int=True gives the codes as numbers.
    """
    key, limit, mode = _level(level), _limit(max_cells), _key(mode)
    as_int = _flag(as_int, "as_int")
    if isinstance(area, (tuple, list)) and len(area) == 4 and not any(
            isinstance(v, (tuple, list, dict, np.ndarray)) for v in area):
        sides = [_fraction(v, side) for v, side in zip(area, ("south", "west", "north", "east"))]
        return _core.cover_box(*sides, key, limit, mode, as_int)
    wkb = getattr(area, "wkb", None)
    if isinstance(wkb, bytes) and getattr(area, "geom_type", None) in ("Polygon", "MultiPolygon"):
        return _core.cover_wkb(wkb, key, limit, mode, as_int)
    mapping = getattr(area, "__geo_interface__", area)
    if not isinstance(mapping, dict):
        raise MeshCodeError("a cover is of a box (south, west, north, east), a polygon or a GeoJSON-like mapping, "
                            "not %s" % type(area).__name__)
    wkb = _mapping_wkb(mapping)
    return _core.cover_wkb(wkb, key, limit, mode, as_int)


def count(lat, lon, level="3", weights=None, *, errors="raise", as_int=False):
    """Positions per cell of the level, with the sums of their weights: Counts(code, count, sums,
    left_out) in code order, as meshcode count gives them.

    Positions are read as to_code reads them. weights, one per position: integers are summed
    exactly in int64 (a sum beyond 64 bits raises MeshCodeError); floats are summed exactly and
    rounded once, to the double nearest the exact sum (as math.fsum), NaN being left out of its
    cell's sum (a cell with nothing but NaN gets NaN). errors="raise" raises for the first
    position without a code; errors="none" leaves such positions out and counts them in left_out.
    A missing position (masked, or pandas' NA) is left out and counted in left_out either way; a
    missing weight is left out of its cell's sum, as NaN is (a cell with no weight at all sums to
    NaN for floats, 0 for integers). weights are of the positions' shape, or one for all.
    as_int=True gives the codes as numbers (int64), in the same order.

    Its cost is that of to_code and a sort of the cells' numbers, at any number of cells; what
    it saves is the array of a code per position. For data larger than memory, or on a Dask
    cluster, count_partitions counts each partition and merges the counts.
    """
    masked = _masked(errors)
    as_int = _flag(as_int, "as_int")
    lat_column, lon_column, texts, missing, shape = _positions(lat, lon)
    if weights is not None:
        weights, weights_missing = _array(weights, "weights")
        if weights.dtype.kind not in "fiub":
            raise MeshCodeError("weights are numbers, not %s" % weights.dtype)
        if weights.shape != shape and weights.shape:  # weights do not make more positions
            raise MeshCodeError("positions and weights differ in shape: %s and %s" % (shape, weights.shape))
        weights = np.broadcast_to(weights, shape)
        if weights_missing is not None:
            weights = np.where(np.broadcast_to(weights_missing, weights.shape),
                               np.nan if weights.dtype.kind == "f" else 0, weights).astype(weights.dtype)
        weights = np.ascontiguousarray(weights).ravel()
        if weights.dtype.kind == "u" and weights.size and weights.max() > np.iinfo(np.int64).max:
            raise MeshCodeError("a weight lies beyond 64 bits")
    run = _core.count_texts if texts else _core.count_degrees
    codes, counts, sums, left_out = run(lat_column, lon_column, _level(level), weights, masked, missing, as_int)
    return Counts(codes, counts, sums, left_out)


def merge_counts(parts):
    """The Counts of several sets of positions (each from count, of one level) merged into the
    Counts of all of them, as count would give them for all the positions at once: codes in code
    order, counts and integer sums exactly (a sum beyond 64 bits raises MeshCodeError), left_out
    added up. Float sums are the exact sums of the parts' sums, rounded once: a part's sum is
    rounded already, so they may differ from one count's in the last bit. The parts all have sums
    or none has, and all have codes as numbers (as_int=True) or all as texts; the merged codes
    are of the same kind. Each part's codes are in code order, as count gives them. For a file
    larger than memory: count each chunk of rows, then merge the counts."""
    from .partitions import merge_counts as merge
    return merge(parts)


def count_partitions(frame, lat="lat", lon="lon", level="3", weights=None, *, errors="raise", as_int=False,
                     ranges=8, compute=True):
    """Positions per cell of a Dask DataFrame, counted where its partitions are: Counts as count
    gives them for all the rows (float sums as merge_counts adds them up).

    frame[lat] and frame[lon] are the positions, frame[weights] (a column name, or None) their
    weights, read as count reads them. Each partition is counted in the worker that holds it with
    codes as numbers, so that no position crosses processes; each partition's counts are cut into
    `ranges` ranges of codes, and each range of all the partitions is merged by merge_counts in a
    task of its own, on the workers, so that every partial count is merged once. Unlike a groupby
    of a code per position, nothing crosses processes but one row per cell and partition (8 bytes
    a code, a count and a sum). The default scheduler runs the tasks (a distributed Client's when
    one is made); compute=False gives the dask.delayed of the Counts instead. as_int=True gives
    the codes as numbers. A position without a code raises MeshCodeError in the client
    (errors="raise") with its index in its partition, or is left out and counted (errors="none").

    The same recipe by hand, for any other way of splitting the rows:
        parts = [dask.delayed(meshcode.count)(p["lat"], p["lon"], "4", as_int=True)
                 for p in frame.to_delayed()]
        counts = dask.delayed(meshcode.merge_counts)(parts).compute()
    """
    from .partitions import count_partitions as run
    _masked(errors)
    return run(frame, lat, lon, level, weights, errors=errors, as_int=_flag(as_int, "as_int"),
               ranges=_whole(ranges, "ranges"), compute=_flag(compute, "compute"))


def cells_frame(codes, crs="EPSG:6668", *, as_int=False):
    """A GeoDataFrame of the cells of the codes: columns code and level, and each cell's polygon
    (counter-clockwise from the south-west corner, corners the doubles nearest the exact ones)
    in the CRS asked for, "EPSG:6668" (JGD2011) or "EPSG:4326" (WGS 84), or "EPSG:4612" or
    "OGC:CRS84". The code column holds the codes as given, as texts; as_int=True holds each
    cell's code as a number (the windows' extension left out). A missing code (masked, or pandas'
    NA) makes a row of None. With shapely 2 the polygons are made in one call for all cells."""
    from .geo import cells_frame as frame
    return frame(codes, crs, _flag(as_int, "as_int"))


def codes_of_points(points, level="3", *, errors="raise", as_int=False):
    """The code of each point of a GeoDataFrame or GeoSeries in longitude and latitude
    (EPSG:6668, EPSG:4326, EPSG:4612 or OGC:CRS84), read at the doubles' exact values, as an array.
    A missing geometry or an empty point is a missing position: masked with errors="none", and
    refused (fault PositionEmpty) by its index otherwise. as_int=True gives the codes as numbers."""
    from .geo import codes_of_points as codes
    return codes(points, level, errors, _flag(as_int, "as_int"))


def ring(code, k=1, *, max_cells=MAX_CELLS, as_int=False):
    """The cells of each code's level exactly k steps from it (the border of the (2k + 1)²
    square centred on it), across first-level edges too, in code order; cells outside the area of
    codes are left out. Ring 0 is the cell itself. An array for one code, Pairs(index, code) for
    an array of codes; a missing code has none. as_int=True gives the codes as numbers."""
    as_int = _flag(as_int, "as_int")
    codes, scalar, _ = _codes(code)
    index, cells = _core.ring(codes, _steps(k), _limit(max_cells), scalar, as_int)
    return cells if scalar else Pairs(index, cells)


def disk(code, k=1, *, max_cells=MAX_CELLS, as_int=False):
    """The cells of each code's level at most k steps from it, the cell itself included, in code
    order: neighbours(code, k) and the cell. An array for one code, Pairs(index, code) for an
    array of codes. as_int=True gives the codes as numbers."""
    as_int = _flag(as_int, "as_int")
    codes, scalar, _ = _codes(code)
    index, cells = _core.disk(codes, _steps(k), _limit(max_cells), scalar, as_int)
    return cells if scalar else Pairs(index, cells)


def distance(a, b):
    """The number of steps between cells of one level (a step goes to any of the eight cells
    around, diagonals included: the larger of the row and column differences), across
    first-level edges too. An int for two codes, an int64 array for two arrays of one shape (or a
    code and an array); None or masked where a code is missing."""
    _shape(_shape_of(a), _shape_of(b), "the two arrays of codes")
    a_codes, a_scalar, a_missing = _codes(a)
    b_codes, b_scalar, b_missing = _codes(b)
    scalar = a_scalar and b_scalar
    if a_scalar != b_scalar:
        n = len(b_codes) if a_scalar else len(a_codes)
        a_codes, b_codes = (a_codes * n if a_scalar else a_codes), (b_codes * n if b_scalar else b_codes)
        a_missing = np.repeat(a_missing, n) if a_scalar and a_missing is not None else a_missing
        b_missing = np.repeat(b_missing, n) if b_scalar and b_missing is not None else b_missing
    missing = a_missing if b_missing is None else b_missing if a_missing is None else a_missing | b_missing
    return _out(_core.distances(a_codes, b_codes, scalar), missing, scalar, int)


def compact(codes, *, as_int=False):
    """The fewest cells covering exactly the area of the codes' cells (of any levels, repeated
    or overlapping), in the order of the code texts: along 1 > 2 > 5x > 3 > 4 > 5 > 6, all the
    cells that divide one cell are replaced by it. A 2x cell does not fit in a 5x cell, so it is
    read as the four standard cells it holds, and no 2x cell is returned. Missing codes (masked, or
    pandas' NA) are left out. as_int=True gives the codes as numbers, in the same order."""
    as_int = _flag(as_int, "as_int")
    return _core.compact(_codes(codes)[0], as_int)


def uncompact(codes, level, *, max_cells=MAX_CELLS, as_int=False):
    """The cells of the level that make up the codes' cells, each once, in code order (2x cells
    only from first-level, second-level and 2x cells). More than max_cells cells raises
    MeshCodeError. as_int=True gives the codes as numbers."""
    as_int = _flag(as_int, "as_int")
    return _core.uncompact(_codes(codes)[0], _level(level), _limit(max_cells), as_int)


def dissolve(codes, *, max_cells=MAX_CELLS):
    """The union of the codes' cells as a GeoJSON-like MultiPolygon mapping (shapely.geometry.shape
    reads it): one polygon for each set of cells joined by their sides, positions [longitude,
    latitude] the doubles nearest exact grid corners, exteriors counter-clockwise and holes
    clockwise (RFC 7946). Cells touching at a corner only make separate polygons."""
    polygons = _core.dissolve(_codes(codes)[0], _limit(max_cells))
    return {"type": "MultiPolygon", "coordinates": polygons}


def area(code):
    """The area of each code's cell in km² on the GRS80 ellipsoid (GeographicLib, with the
    cell's north and south edges as rhumb lines, i.e. parallels): a float for one code, a float64
    array for an array of codes; None or masked for a missing code."""
    codes, scalar, missing = _codes(code)
    return _out(_core.areas(codes, scalar), missing, scalar, float)


def point_at(code, north=0.5, east=0.5):
    """Latitude and longitude of the point `north` of each cell's height above its south edge
    and `east` of its width east of its west edge (0, 0 the south-west corner, 0.5, 0.5 the
    centre, 1, 1 the north-east corner), each the exact value rounded once to a double. The
    fractions are numbers (float64 at their exact values) or decimal texts. A tuple for one code,
    an array of shape (n, 2) for an array of codes; missing codes as bounds."""
    fractions = [_fraction(north, "north"), _fraction(east, "east")]
    codes, scalar, missing = _codes(code)
    return _out(_core.points_at(codes, *fractions, scalar), missing, scalar, lambda row: tuple(float(v) for v in row))
