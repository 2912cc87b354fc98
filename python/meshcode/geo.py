"""GeoPandas glue: cells of codes as polygons, and codes of points. Imported when first used."""
import geopandas
import numpy as np
from shapely.geometry import Polygon

from . import bounds, level as level_of, to_code
from ._core import MeshCodeError

# Systems whose coordinates are longitude and latitude in degrees, as the cells' corners are.
_DEGREES = {4326, 6668, 4612}


def _epsg(crs):
    return geopandas.GeoSeries([], crs=crs).crs.to_epsg()


def cells_frame(codes, crs="EPSG:6668"):
    if _epsg(crs) not in _DEGREES:
        raise MeshCodeError("cells are in EPSG:6668 or EPSG:4326 (or EPSG:4612), not %s" % (crs,))
    codes = np.atleast_1d(np.asarray(codes))
    corners = bounds(codes) if codes.size else np.empty((0, 4))
    polygons = [Polygon([(w, s), (e, s), (e, n), (w, n), (w, s)]) for s, w, n, e in corners.tolist()]
    return geopandas.GeoDataFrame(
        {"code": np.asarray(codes, dtype=str), "level": level_of(codes) if codes.size else np.empty(0, str)},
        geometry=polygons, crs=crs)


def codes_of_points(points, level="3", errors="raise"):
    geometry = points.geometry if isinstance(points, geopandas.GeoDataFrame) else points
    epsg = geometry.crs.to_epsg() if geometry.crs is not None else None
    if epsg not in _DEGREES:
        raise MeshCodeError("points are in longitude and latitude (EPSG:6668, EPSG:4326 or EPSG:4612), not %s; "
                            "reproject them first, e.g. points.to_crs(6668)" % (geometry.crs,))
    if len(geometry) and not (geometry.geom_type == "Point").all():
        raise MeshCodeError("codes are of points; this GeoSeries holds other geometries")
    return to_code(np.asarray(geometry.y, dtype=np.float64), np.asarray(geometry.x, dtype=np.float64), level,
                   errors=errors)
