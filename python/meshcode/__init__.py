"""JIS X 0410 regional mesh codes on NumPy arrays, from the exact model meshcode and SQL share.

Every position is read at its exact value: a float64 at the exact value the double holds, a text
("35.675", "35°40'30\"", full-width digits) exactly by the one coordinate reader. A point on a
cell edge belongs to the cell north or east of it. Levels are "1" (80 km), "2" (10 km), "5x",
"2x", "3" (1 km), "4", "5" and "6" (125 m). Faults raise MeshCodeError (a ValueError) in the
words meshcode uses.

Functions take a scalar or an array (a list, NumPy array or pandas Series) and give a scalar or
a NumPy array: to_code, bounds, center, level, parent, children, neighbours, cover, count, ring,
disk, distance, area, point_at. Sets of cells: compact, uncompact, dissolve. GeoPandas:
cells_frame and codes_of_points.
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
    "parent", "children", "neighbours", "cover", "count", "cells_frame", "codes_of_points", "ring", "disk",
    "distance", "compact", "uncompact", "dissolve", "area", "point_at",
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


def _level(level):
    # Levels may come as numbers (3); "5x" and "2x" only as texts.
    return str(level) if isinstance(level, numbers.Integral) else level


def _masked(errors):
    if errors not in ("raise", "none"):
        raise MeshCodeError("errors is 'raise' or 'none', not %r" % (errors,))
    return errors == "none"


def _exact_text(value):
    """An element of an object array as a position text: texts as they are, numbers exactly."""
    if value is None or (isinstance(value, float) and value != value):
        return None
    if isinstance(value, str):
        return value
    if isinstance(value, bytes):
        return value.decode("utf-8")
    if isinstance(value, (float, np.floating)):
        return str(Decimal(float(value)))  # the double's exact value, not its shortest repr
    if isinstance(value, (numbers.Real, Decimal)):
        return str(value)
    pandas = sys.modules.get("pandas")
    if pandas is not None and value is pandas.NA:
        return None
    raise MeshCodeError("a position is a number or a text, not %s" % type(value).__name__)


def _column(values):
    """A flat column of doubles, or of texts (None for a missing one)."""
    a = np.asarray(values)
    if a.dtype.kind in "fiub":
        return np.ascontiguousarray(a, dtype=np.float64).ravel(), False
    if a.dtype.kind in "US":
        return [v.decode("utf-8") if isinstance(v, bytes) else v for v in a.ravel().tolist()], True
    return [_exact_text(v) for v in a.ravel().tolist()], True


def _positions(lat, lon):
    lat_column, lat_texts = _column(lat)
    lon_column, lon_texts = _column(lon)
    if lat_texts != lon_texts:  # one of each: the doubles as their exact decimals
        if not lat_texts:
            lat_column = [_exact_text(v) for v in lat_column.tolist()]
        if not lon_texts:
            lon_column = [_exact_text(v) for v in lon_column.tolist()]
    return lat_column, lon_column, lat_texts or lon_texts


def _is_scalar(value):
    return np.ndim(value) == 0 and not isinstance(value, np.ndarray)


def to_code(lat, lon, level="3", *, errors="raise"):
    """The code of the cell of the level that holds each position.

    lat, lon: degrees as numbers (float64 read at its exact value) or texts (decimal degrees,
    degrees-minutes-seconds by their marks, full-width forms, read exactly); scalars or arrays of
    one length. A point on a cell edge belongs to the cell north or east of it.
    errors="raise" raises MeshCodeError for the first position without a code, naming its index
    and why; errors="none" gives None for a scalar, or a masked array with those elements masked.
    Returns a str, or an array of str (dtype <U11) of the shape of lat.
    """
    masked = _masked(errors)
    scalar = _is_scalar(lat) and _is_scalar(lon)
    lat_column, lon_column, texts = _positions(lat, lon)
    run = _core.codes_of_texts if texts else _core.codes_of_degrees
    codes, good = run(lat_column, lon_column, _level(level), masked, scalar)
    if scalar:
        return str(codes[0]) if good[0] else None
    shape = np.shape(lat)
    codes, good = codes.reshape(shape), good.reshape(shape)
    return np.ma.MaskedArray(codes, mask=~good) if masked else codes


def _codes(code):
    """A flat list of code texts, and whether one code was given."""
    if _is_scalar(code):
        return [_code_text(code)], True
    return [_code_text(c) for c in np.asarray(code).ravel().tolist()], False


def _code_text(code):
    if isinstance(code, str):
        return code
    if isinstance(code, numbers.Integral):
        return str(code)
    raise MeshCodeError("a code is a text or an integer, not %s" % type(code).__name__)


def bounds(code):
    """South, west, north and east of each code's cell in degrees, the doubles nearest the exact
    corners: a tuple for one code, an array of shape (n, 4) for an array of codes."""
    codes, scalar = _codes(code)
    out = _core.bounds(codes, scalar)
    return tuple(float(v) for v in out[0]) if scalar else out


def center(code):
    """Latitude and longitude of each code's centre, the doubles nearest the exact centre: a
    tuple for one code, an array of shape (n, 2) for an array of codes."""
    codes, scalar = _codes(code)
    out = _core.centers(codes, scalar)
    return tuple(float(v) for v in out[0]) if scalar else out


def level(code):
    """The level of each code ("1", "2", "5x", "2x", "3", "4", "5" or "6")."""
    codes, scalar = _codes(code)
    out = _core.levels(codes, scalar)
    return str(out[0]) if scalar else out


def parent(code, level):
    """The code of the cell of the coarser level that holds each code's cell; a code at its own
    level is its own parent. The 5x and 2x cells lie in second-level cells, and hold the
    standard (third-level) cells and the finer ones."""
    codes, scalar = _codes(code)
    out = _core.parents(codes, _level(level), scalar)
    return str(out[0]) if scalar else out


def children(code, level):
    """The cells of the finer level inside each code's cell, in code order: an array for one
    code, Pairs(index, code) for an array of codes."""
    codes, scalar = _codes(code)
    index, cells = _core.children(codes, _level(level), scalar)
    return cells if scalar else Pairs(index, cells)


def neighbours(code, distance=1, *, max_cells=MAX_CELLS):
    """The cells of each code's level within `distance` steps of it (the (2 distance + 1)²
    square less the cell), across first-level edges too, in code order; cells outside the area
    of codes are left out. An array for one code, Pairs(index, code) for an array of codes.
    More than max_cells cells around one code raises MeshCodeError."""
    codes, scalar = _codes(code)
    if not isinstance(distance, numbers.Integral) or distance < 0:
        raise MeshCodeError("distance is a whole number of steps, 0 or more, not %r" % (distance,))
    index, cells = _core.neighbours(codes, int(distance), int(max_cells), scalar)
    return cells if scalar else Pairs(index, cells)


def _ring_wkb(ring):
    points = [(float(p[0]), float(p[1])) for p in ring]
    return struct.pack("<I", len(points)) + b"".join(struct.pack("<2d", *p) for p in points)


def _polygon_wkb(rings):
    return struct.pack("<BII", 1, 3, len(rings)) + b"".join(_ring_wkb(r) for r in rings)


def _mapping_wkb(geometry):
    kind = geometry.get("type")
    if kind == "Feature":
        return _mapping_wkb(geometry.get("geometry") or {})
    if kind == "Polygon":
        return _polygon_wkb(geometry["coordinates"])
    if kind == "MultiPolygon":
        polygons = geometry["coordinates"]
        return struct.pack("<BII", 1, 6, len(polygons)) + b"".join(_polygon_wkb(p) for p in polygons)
    raise MeshCodeError("a cover is of a Polygon, a MultiPolygon or a Feature of one, not %r" % (kind,))


def cover(area, level="3", *, mode="overlap", max_cells=MAX_CELLS):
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
    max_cells cells raises MeshCodeError.
    """
    key = _level(level)
    if isinstance(area, (tuple, list)) and len(area) == 4 and all(
            isinstance(v, (numbers.Real, str, Decimal)) for v in area):
        sides = [str(v) if isinstance(v, Decimal) else float(v) if isinstance(v, numbers.Real) else v for v in area]
        return _core.cover_box(*sides, key, int(max_cells), mode)
    wkb = getattr(area, "wkb", None)
    if isinstance(wkb, bytes) and getattr(area, "geom_type", None) in ("Polygon", "MultiPolygon"):
        return _core.cover_wkb(wkb, key, int(max_cells), mode)
    mapping = getattr(area, "__geo_interface__", area)
    if not isinstance(mapping, dict):
        raise MeshCodeError("a cover is of a box (south, west, north, east), a polygon or a GeoJSON-like mapping")
    return _core.cover_wkb(_mapping_wkb(mapping), key, int(max_cells), mode)


def count(lat, lon, level="3", weights=None, *, errors="raise"):
    """Positions per cell of the level, with the sums of their weights: Counts(code, count, sums,
    left_out) in code order, as meshcode count gives them.

    Positions are read as to_code reads them. weights, one per position: integers are summed
    exactly in int64 (a sum beyond 64 bits raises MeshCodeError); floats are summed exactly and
    rounded once, to the double nearest the exact sum (as math.fsum), NaN being left out of its
    cell's sum (a cell with nothing but NaN gets NaN). errors="raise" raises for the first
    position without a code; errors="none" leaves such positions out and counts them in left_out.
    """
    masked = _masked(errors)
    lat_column, lon_column, texts = _positions(lat, lon)
    if weights is not None:
        weights = np.ascontiguousarray(np.asarray(weights).ravel())
        if weights.dtype.kind not in "fiub":
            raise MeshCodeError("weights are numbers, not %s" % weights.dtype)
        if weights.dtype.kind == "u" and weights.size and weights.max() > np.iinfo(np.int64).max:
            raise MeshCodeError("a weight lies beyond 64 bits")
    run = _core.count_texts if texts else _core.count_degrees
    codes, counts, sums, left_out = run(lat_column, lon_column, _level(level), weights, masked)
    return Counts(codes, counts, sums, left_out)


def cells_frame(codes, crs="EPSG:6668"):
    """A GeoDataFrame of the cells of the codes: columns code and level, and each cell's polygon
    (counter-clockwise from the south-west corner, corners the doubles nearest the exact ones)
    in the CRS asked for, "EPSG:6668" (JGD2011) or "EPSG:4326" (WGS 84)."""
    from .geo import cells_frame as frame
    return frame(codes, crs)


def codes_of_points(points, level="3", *, errors="raise"):
    """The code of each point of a GeoDataFrame or GeoSeries in longitude and latitude
    (EPSG:6668, EPSG:4326 or EPSG:4612), read at the doubles' exact values, as an array."""
    from .geo import codes_of_points as codes
    return codes(points, level, errors)


def _steps(k):
    if not isinstance(k, numbers.Integral) or k < 0:
        raise MeshCodeError("k is a whole number of steps, 0 or more, not %r" % (k,))
    return int(k)


def ring(code, k=1, *, max_cells=MAX_CELLS):
    """The cells of each code's level exactly k steps from it (the border of the (2k + 1)²
    square centred on it), across first-level edges too, in code order; cells outside the area of
    codes are left out. Ring 0 is the cell itself. An array for one code, Pairs(index, code) for
    an array of codes."""
    codes, scalar = _codes(code)
    index, cells = _core.ring(codes, _steps(k), int(max_cells), scalar)
    return cells if scalar else Pairs(index, cells)


def disk(code, k=1, *, max_cells=MAX_CELLS):
    """The cells of each code's level at most k steps from it, the cell itself included, in code
    order: neighbours(code, k) and the cell. An array for one code, Pairs(index, code) for an
    array of codes."""
    codes, scalar = _codes(code)
    index, cells = _core.disk(codes, _steps(k), int(max_cells), scalar)
    return cells if scalar else Pairs(index, cells)


def distance(a, b):
    """The number of steps between cells of one level (a step goes to any of the eight cells
    around, diagonals included: the larger of the row and column differences), across
    first-level edges too. An int for two codes, an int64 array for two arrays of one length."""
    a_codes, a_scalar = _codes(a)
    b_codes, b_scalar = _codes(b)
    scalar = a_scalar and b_scalar
    if a_scalar != b_scalar:
        a_codes = a_codes * len(b_codes) if a_scalar else a_codes
        b_codes = b_codes * len(a_codes) if b_scalar else b_codes
    out = _core.distances(a_codes, b_codes, scalar)
    return int(out[0]) if scalar else out


def compact(codes):
    """The fewest cells covering exactly the area of the codes' cells (of any levels, repeated
    or overlapping), in the order of the code texts: along 1 > 2 > 5x > 3 > 4 > 5 > 6, all the
    cells that divide one cell are replaced by it. A 2x cell does not fit in a 5x cell, so it is
    read as the four standard cells it holds, and no 2x cell is returned."""
    return _core.compact(_codes(codes)[0])


def uncompact(codes, level, *, max_cells=MAX_CELLS):
    """The cells of the level that make up the codes' cells, each once, in code order (2x cells
    only from first-level, second-level and 2x cells). More than max_cells cells raises
    MeshCodeError."""
    return _core.uncompact(_codes(codes)[0], _level(level), int(max_cells))


def dissolve(codes, *, max_cells=MAX_CELLS):
    """The union of the codes' cells as a GeoJSON-like MultiPolygon mapping (shapely.geometry.shape
    reads it): one polygon for each set of cells joined by their sides, positions [longitude,
    latitude] the doubles nearest exact grid corners, exteriors counter-clockwise and holes
    clockwise (RFC 7946). Cells touching at a corner only make separate polygons."""
    polygons = _core.dissolve(_codes(codes)[0], int(max_cells))
    return {"type": "MultiPolygon", "coordinates": polygons}


def area(code):
    """The area of each code's cell in km² on the GRS80 ellipsoid (GeographicLib, with the
    cell's north and south edges as rhumb lines, i.e. parallels): a float for one code, a float64
    array for an array of codes."""
    codes, scalar = _codes(code)
    out = _core.areas(codes, scalar)
    return float(out[0]) if scalar else out


def point_at(code, north=0.5, east=0.5):
    """Latitude and longitude of the point `north` of each cell's height above its south edge
    and `east` of its width east of its west edge (0, 0 the south-west corner, 0.5, 0.5 the
    centre, 1, 1 the north-east corner), each the exact value rounded once to a double. The
    fractions are numbers (float64 at their exact values) or decimal texts. A tuple for one code,
    an array of shape (n, 2) for an array of codes."""
    codes, scalar = _codes(code)
    fractions = [str(v) if isinstance(v, Decimal) else float(v) if isinstance(v, numbers.Real) else v
                 for v in (north, east)]
    out = _core.points_at(codes, *fractions, scalar)
    return tuple(float(v) for v in out[0]) if scalar else out
