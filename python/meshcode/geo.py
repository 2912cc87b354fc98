"""GeoPandas glue: cells of codes as polygons, and codes of points. Imported when first used."""
import geopandas
import numpy as np
from shapely.geometry import Polygon

from . import _codes, bounds, level as level_of, to_code
from ._core import MeshCodeError

# Systems whose coordinates are longitude and latitude in degrees, as the cells' corners are.
_DEGREES = {4326, 6668, 4612}


def _epsg(crs):
    try:
        return geopandas.GeoSeries([], crs=crs).crs.to_epsg()
    except Exception:  # pyproj's CRSError, or whatever the value makes of it: no system we take
        return None


def cells_frame(codes, crs="EPSG:6668"):
    if _epsg(crs) not in _DEGREES:
        raise MeshCodeError("cells are in EPSG:6668 or EPSG:4326 (or EPSG:4612), not %s" % (ascii(crs)[:60],))
    # Codes read as every function reads them; a missing one makes a row of None.
    texts, _, missing = _codes(codes)
    corners = bounds(texts) if texts else np.empty((0, 4))
    levels = level_of(texts) if texts else np.empty(0, str)
    present = np.ones(len(texts), bool) if missing is None else ~missing
    polygons = [Polygon([(w, s), (e, s), (e, n), (w, n), (w, s)]) if ok else None
                for (s, w, n, e), ok in zip(np.ma.getdata(corners).tolist(), present)]
    code = [c if isinstance(c, str) else None if c is None else c.decode("utf-8") for c in texts]
    return geopandas.GeoDataFrame(
        {"code": np.asarray(code, dtype=str) if missing is None else np.asarray(code, dtype=object),
         "level": np.ma.filled(levels, "") if missing is None else np.where(present, np.ma.getdata(levels), None)},
        geometry=polygons, crs=crs)


def codes_of_points(points, level="3", errors="raise"):
    geometry = points.geometry if isinstance(points, geopandas.GeoDataFrame) else points
    if not isinstance(geometry, geopandas.GeoSeries):
        raise MeshCodeError("points are a GeoDataFrame or a GeoSeries, not %s" % type(points).__name__)
    epsg = geometry.crs.to_epsg() if geometry.crs is not None else None
    if epsg not in _DEGREES:
        raise MeshCodeError("points are in longitude and latitude (EPSG:6668, EPSG:4326 or EPSG:4612), not %s; "
                            "reproject them first, e.g. points.to_crs(6668)" % (geometry.crs,))
    if len(geometry) and not (geometry.geom_type == "Point").all():
        raise MeshCodeError("codes are of points; this GeoSeries holds other geometries")
    return to_code(np.asarray(geometry.y, dtype=np.float64), np.asarray(geometry.x, dtype=np.float64), level,
                   errors=errors)
