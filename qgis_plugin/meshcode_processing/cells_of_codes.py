"""Cells of codes: the polygon of each feature's code (any level), with the feature's fields."""
from qgis.core import (
    QgsField, QgsFields, QgsProcessing, QgsProcessingParameterFeatureSource, QgsProcessingParameterField, QgsWkbTypes,
)
from qgis.PyQt.QtCore import QVariant

from . import texts
from .algorithm import BATCH, CellShapes, MeshAlgorithm, feature
from .engine import MeshCodeError, meshcode


def code_text(value):
    """A code as text: a text field as it is, an integer (or a real holding one) in digits."""
    if value is None or (hasattr(value, "isNull") and value.isNull()):
        return None
    if isinstance(value, float) and value.is_integer():
        return str(int(value))
    return str(value).strip()


class CellsOfCodes(MeshAlgorithm):
    key = "cells"
    INPUT, FIELD = "INPUT", "FIELD"

    def initAlgorithm(self, config=None):  # noqa: N802
        self.addParameter(QgsProcessingParameterFeatureSource(
            self.INPUT, texts.text("input.table"), [QgsProcessing.TypeVector]))
        self.addParameter(QgsProcessingParameterField(
            self.FIELD, texts.text("code_field"), parentLayerParameterName=self.INPUT))
        self.addOutputParameters("output.cells", QgsProcessing.TypeVectorPolygon)

    def compute(self, parameters, context, feedback):
        source = self.inputSource(parameters, context)
        field = self.parameterAsString(parameters, self.FIELD, context)
        crs = self.outputCrs(parameters, context)
        fields = QgsFields(source.fields())
        fields.append(QgsField("mesh_level" if fields.lookupField("level") >= 0 else "level", QVariant.String, len=2))
        shapes = CellShapes(crs, context)

        total = source.featureCount()
        features, batch = [], []
        bad, empty, first_bad = 0, 0, None

        def cells(codes):
            """The level and polygon of each code, or the fault of a code that is no cell."""
            try:
                return list(zip(meshcode.level(codes).tolist(), shapes.of_codes(codes)))
            except MeshCodeError:  # one code or more in the batch is none: code by code
                out = []
                for code in codes:
                    try:
                        out.append((meshcode.level(code), shapes.polygon(*meshcode.bounds(code))))
                    except MeshCodeError as e:
                        out.append(e)
                return out

        def flush():
            nonlocal bad, empty, first_bad
            codes = [code_text(f[field]) for f in batch]
            given = [c for c in codes if c]
            found = iter(cells(given) if given else [])
            for f, code in zip(batch, codes):
                level, geometry = None, None
                if not code:
                    empty += 1
                else:
                    cell = next(found)
                    if isinstance(cell, MeshCodeError):
                        bad += 1
                        first_bad = first_bad or str(cell)
                    else:
                        level, geometry = cell
                features.append(feature(fields, f.attributes() + [level], geometry))
            batch.clear()

        for f in source.getFeatures():
            batch.append(f)
            if len(batch) == BATCH:
                flush()
                self.check(feedback, len(features), total, (0, 95))
        flush()
        if bad:
            feedback.pushWarning(texts.text("log.bad_code", n=bad, first=first_bad))
        if empty:
            feedback.pushWarning(texts.text("log.no_code", n=empty))
        return self.write(parameters, context, feedback, fields, QgsWkbTypes.Polygon, crs, features)
