"""Cells of codes: the polygon of each feature's code (any level), with the feature's fields."""
from qgis.core import (
    QgsField, QgsFields, QgsProcessing, QgsProcessingException, QgsProcessingParameterFeatureSink,
    QgsProcessingParameterFeatureSource, QgsProcessingParameterField, QgsWkbTypes,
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
        self.addCrsParameter()
        self.addParameter(QgsProcessingParameterFeatureSink(
            self.OUTPUT, texts.text("output.cells"), QgsProcessing.TypeVectorPolygon))

    def compute(self, parameters, context, feedback):
        source = self.parameterAsSource(parameters, self.INPUT, context)
        if source is None:
            raise QgsProcessingException(self.invalidSourceError(parameters, self.INPUT))
        field = self.parameterAsString(parameters, self.FIELD, context)
        crs = self.outputCrs(parameters, context)
        fields = QgsFields(source.fields())
        fields.append(QgsField("mesh_level" if fields.lookupField("level") >= 0 else "level", QVariant.String, len=2))
        shapes = CellShapes(crs, context)

        total = source.featureCount()
        features, batch = [], []
        bad, empty, first_bad = 0, 0, None

        def flush():
            nonlocal bad, empty, first_bad
            codes = [code_text(f[field]) for f in batch]
            for f, code in zip(batch, codes):
                geometry, level = None, None
                if code is None or code == "":
                    empty += 1
                else:
                    try:
                        level = meshcode.level(code)
                        geometry = shapes.of_codes([code])[0]
                    except MeshCodeError as e:
                        bad += 1
                        first_bad = first_bad or str(e)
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
