"""GeoPandas glue: cells of codes as polygons, and codes of points. Imported when first used."""
import geopandas
import numpy as np
from shapely.geometry import Polygon

try:
    from shapely import polygons as _shapely_polygons
except ImportError:
    _shapely_polygons = None

from . import _codes, _core, _masked, to_code
from ._core import MeshCodeError

# Systems whose coordinates are longitude and latitude in degrees, as the cells' corners are;
# OGC:CRS84 is EPSG:4326 with its axes named longitude first, which GeoPandas' x and y already are.
_DEGREES = {4326, 6668, 4612}


def _in_degrees(crs):
    try:
        crs = geopandas.GeoSeries([], crs=crs).crs
        return crs is not None and (crs.to_epsg() in _DEGREES or crs.to_authority() == ("OGC", "CRS84"))
    except Exception:  # pyproj's CRSError, or whatever the value makes of it: no system we take
        return False


def _polygons(corners):
    """The cells' polygons as a geometry array: rings counter-clockwise from the south-west corner,
    of the corners' doubles themselves. shapely 2 makes them all in one call; shapely 1 (Debian
    12's) only one at a time, fastest from tuples."""
    s, w, n, e = corners.T
    if _shapely_polygons is not None:
        polygons = _shapely_polygons(np.stack([w, s, e, s, e, n, w, n, w, s], axis=1).reshape(-1, 5, 2))
    else:
        polygons = np.empty(len(corners), dtype=object)
        polygons[:] = [Polygon([(w, s), (e, s), (e, n), (w, n), (w, s)]) for s, w, n, e in corners.tolist()]
    return polygons


def _geometries(polygons, crs):
    """Polygons made here as GeoPandas' geometry array, without checking each again; under the
    PyGEOS backend of older GeoPandas, through its own conversion."""
    if getattr(geopandas.options, "use_pygeos", False):
        return geopandas.array.from_shapely(polygons, crs=crs)
    return geopandas.array.GeometryArray(polygons, crs=crs)


def cells_frame(codes, crs="EPSG:6668", as_int=False):
    if not _in_degrees(crs):
        raise MeshCodeError("cells are in EPSG:6668 or EPSG:4326 (or EPSG:4612, OGC:CRS84), not %s"
                            % (ascii(crs)[:60],))
    # Codes read as every function reads them, once; a missing one makes a row of None.
    given, _, missing = _codes(codes)
    size = len(given)
    corners = _core.bounds(given, False) if size else np.empty((0, 4))
    levels = _core.levels(given, False) if size else np.empty(0, "<U2")
    present = slice(None) if missing is None else ~missing
    polygons = np.full(size, None, dtype=object)
    polygons[present] = _polygons(corners[present])
    if as_int:
        code = _core.standard_codes(given, "standard", False, True) if size else np.empty(0, np.int64)
    elif isinstance(given, np.ndarray):
        code = given.astype(str)
    else:
        code = [c if isinstance(c, str) else None if c is None else c.decode("utf-8") for c in given]
        code = np.asarray(code, dtype=str if missing is None else object)
    if missing is not None:
        levels = np.where(missing, None, levels)
        code = np.where(missing, None, np.asarray(code, dtype=object))
    return geopandas.GeoDataFrame({"code": code, "level": levels}, geometry=_geometries(polygons, crs), crs=crs)


def codes_of_points(points, level="3", errors="raise", as_int=False):
    geometry = points.geometry if isinstance(points, geopandas.GeoDataFrame) else points
    if not isinstance(geometry, geopandas.GeoSeries):
        raise MeshCodeError("points are a GeoDataFrame or a GeoSeries, not %s" % type(points).__name__)
    if geometry.crs is None or not _in_degrees(geometry.crs):
        raise MeshCodeError("points are in longitude and latitude (EPSG:6668, EPSG:4326, EPSG:4612 or OGC:CRS84), "
                            "not %s; reproject them first, e.g. points.to_crs(6668)" % (geometry.crs,))
    # A missing geometry or an empty point is a missing position, as the SQL function's NULL.
    missing = np.asarray(geometry.isna() | geometry.is_empty, dtype=bool)
    kinds = np.asarray(geometry.geom_type, dtype=object)
    other = np.flatnonzero(~missing & (kinds != "Point"))
    if len(other):
        raise MeshCodeError("index %d: codes are of points, not of a %s" % (other[0], kinds[other[0]]))
    if not missing.any():
        return to_code(np.asarray(geometry.y, dtype=np.float64), np.asarray(geometry.x, dtype=np.float64), level,
                       errors=errors, as_int=as_int)
    if not _masked(errors):
        first = np.flatnonzero(missing)[0]
        given = geometry.iloc[first]
        _core.fail("PositionEmpty", "", "index %d: %s: " % (first, "None" if given is None else given.wkt))
    points = geometry[~missing]
    lat, lon = np.zeros(len(geometry)), np.zeros(len(geometry))
    lat[~missing], lon[~missing] = np.asarray(points.y, dtype=np.float64), np.asarray(points.x, dtype=np.float64)
    return to_code(np.ma.array(lat, mask=missing), np.ma.array(lon, mask=missing), level, errors=errors,
                   as_int=as_int)
