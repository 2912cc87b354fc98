"""Count points per mesh cell: a polygon per cell holding points, with the count and the sums of
chosen fields: integer fields and text fields of whole numbers as integers, real fields as reals."""
import math
import re

import numpy as np
from qgis.core import (
    QgsCsException, QgsField, QgsFields, QgsProcessing, QgsProcessingException, QgsProcessingParameterEnum,
    QgsProcessingParameterFeatureSource, QgsProcessingParameterField,
    QgsWkbTypes,
)
from qgis.PyQt.QtCore import QVariant

from . import texts
from .algorithm import BATCH, CellShapes, MeshAlgorithm, feature, single_point, to_degrees
from .engine import meshcode

INTEGER_TYPES = (QVariant.Int, QVariant.UInt, QVariant.LongLong, QVariant.ULongLong)
REAL_TYPES = (QVariant.Double,)
TEXT_TYPES = (QVariant.String,)
# The package reads no number texts, and a reading of "1,327" or "１３２７" of the plugin's own
# could differ from meshcode count's: of a text field, only plain whole numbers are summed.
WHOLE_TEXT = re.compile(r"[+-]?[0-9]+")
INT64 = (-2 ** 63, 2 ** 63 - 1)


class CountPoints(MeshAlgorithm):
    key = "count"
    INPUT, LEVEL, SUM_FIELDS = "INPUT", "LEVEL", "SUM_FIELDS"

    def initAlgorithm(self, config=None):  # noqa: N802
        self.addParameter(QgsProcessingParameterFeatureSource(
            self.INPUT, texts.text("input.points"), [QgsProcessing.TypeVectorPoint]))
        self.addParameter(QgsProcessingParameterEnum(
            self.LEVEL, texts.text("level"), texts.level_names(), defaultValue=texts.STANDARD_LEVEL))
        self.addParameter(QgsProcessingParameterField(
            self.SUM_FIELDS, texts.text("sum_fields"), parentLayerParameterName=self.INPUT,
            type=QgsProcessingParameterField.Any, allowMultiple=True, optional=True))
        self.addOutputParameters("output.counts", QgsProcessing.TypeVectorPolygon)

    def compute(self, parameters, context, feedback):
        source = self.inputSource(parameters, context)
        level = texts.level_keys()[self.parameterAsEnum(parameters, self.LEVEL, context)]
        names = self.parameterAsFields(parameters, self.SUM_FIELDS, context)
        crs = self.outputCrs(parameters, context)
        sums = [source.fields().field(name) for name in names]
        for field in sums:
            if field.type() not in INTEGER_TYPES + REAL_TYPES + TEXT_TYPES:
                raise QgsProcessingException(texts.text("error.sum_type", field=field.name(),
                                                        kind=field.typeName() or QVariant.typeToName(field.type())))
        whole = [field.type() not in REAL_TYPES for field in sums]

        degrees = to_degrees(source.sourceCrs(), context)
        total = source.featureCount()
        lat, lon = [], []
        values = [[] for _ in sums]
        no_point = 0
        for done, f in enumerate(source.getFeatures()):
            point = single_point(f.geometry())
            no_point += point is None
            if point is not None and degrees is not None:
                try:
                    point = degrees.transform(point)
                except QgsCsException:  # beyond where the layer's CRS reaches: no position
                    point = None
            lat.append(point.y() if point is not None else math.nan)
            lon.append(point.x() if point is not None else math.nan)
            for column, field in zip(values, sums):
                column.append(_value(field, f[field.name()], f.id()))
            if done % BATCH == 0:
                self.check(feedback, done, total, (0, 60))
        self.check(feedback, 1, 1, (0, 60))
        lat, lon = np.array(lat, dtype=np.float64), np.array(lon, dtype=np.float64)

        counts = meshcode.count(lat, lon, level, errors="none")
        if counts.left_out > no_point:
            feedback.pushWarning(texts.text("log.outside_uncounted", n=counts.left_out - no_point))
        if no_point:
            feedback.pushWarning(texts.text("log.no_point_uncounted", n=no_point))
        # Each sum is over the points with a value of its field: a NULL is left out of that sum
        # alone, and a cell with no value gets a NULL sum.
        columns = []
        for field, exact, column in zip(sums, whole, values):
            given = np.array([v is not None for v in column], dtype=bool)
            weights = np.array([v for v in column if v is not None], dtype=np.int64 if exact else np.float64)
            if not given.all():
                feedback.pushInfo(texts.text("log.blank_sum", field=field.name(), n=int((~given).sum())))
            per_cell = meshcode.count(lat[given], lon[given], level, weights, errors="none")
            columns.append(dict(zip(per_cell.code.tolist(), per_cell.sums.tolist())))
        self.check(feedback, 1, 1, (0, 70))

        fields = QgsFields()
        fields.append(QgsField("code", QVariant.String, len=11))
        fields.append(QgsField("count", QVariant.LongLong))
        for field, exact in zip(sums, whole):
            name = field.name() if field.name() not in ("code", "count") else "sum_" + field.name()
            fields.append(QgsField(name, QVariant.LongLong if exact else QVariant.Double))
        shapes = CellShapes(crs, context)
        features = []
        codes = counts.code
        for start in range(0, len(codes), BATCH):
            chunk = codes[start:start + BATCH]
            for code, n, geometry in zip(chunk.tolist(), counts.count[start:start + BATCH].tolist(),
                                         shapes.of_codes(chunk)):
                features.append(feature(fields, [code, n, *(c.get(code) for c in columns)], geometry))
            self.check(feedback, len(features), len(codes), (70, 95))
        feedback.pushInfo(texts.text("log.cells", n=len(codes)))
        return self.write(parameters, context, feedback, fields, QgsWkbTypes.Polygon, crs, features)


def _value(field, value, fid):
    """A value to sum: None for NULL (and a blank text), an int of an integer field or of a text of
    a whole number, a float of a real field; any other text refuses the run at its first feature."""
    if _is_null(value):
        return None
    if field.type() in REAL_TYPES:
        return float(value)
    if field.type() in TEXT_TYPES:
        text = value.strip()
        if not text:
            return None
        if not WHOLE_TEXT.fullmatch(text):
            raise QgsProcessingException(texts.text("error.sum_text", field=field.name(), value=value, fid=fid))
        # Python reads at most 4300 digits; 64 bits hold at most 19.
        whole = int(text) if len(text.lstrip("+-").lstrip("0")) <= 19 else None
    else:
        text, whole = value, int(value)
    if whole is None or not INT64[0] <= whole <= INT64[1]:
        raise QgsProcessingException(texts.text("error.sum_range", field=field.name(), value=text, fid=fid))
    return whole


def _is_null(value):
    # QGIS gives a NULL attribute as a null QVariant; a NaN is no value either.
    return value is None or (hasattr(value, "isNull") and value.isNull()) or (
        isinstance(value, float) and math.isnan(value))
