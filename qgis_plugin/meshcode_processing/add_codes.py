"""Add mesh codes to points: one field of codes per chosen level."""
import math

import numpy as np
from qgis.core import (
    QgsCoordinateTransform, QgsCsException, QgsField, QgsFields, QgsGeometry, QgsProcessing,
    QgsProcessingException, QgsProcessingParameterEnum,
    QgsProcessingParameterFeatureSource, QgsProcessingParameterString,
)
from qgis.PyQt.QtCore import QVariant

from . import texts
from .algorithm import BATCH, MeshAlgorithm, feature, single_point, to_degrees
from .engine import meshcode

UNPLACED = object()  # a point that the transform to JGD2011 could not place


class AddCodes(MeshAlgorithm):
    key = "addcodes"
    INPUT, LEVELS, PREFIX = "INPUT", "LEVELS", "PREFIX"

    def initAlgorithm(self, config=None):  # noqa: N802
        self.addParameter(QgsProcessingParameterFeatureSource(
            self.INPUT, texts.text("input.points"), [QgsProcessing.TypeVectorPoint]))
        self.addParameter(QgsProcessingParameterEnum(
            self.LEVELS, texts.text("levels"), texts.level_names(), allowMultiple=True,
            defaultValue=[texts.STANDARD_LEVEL]))
        self.addParameter(QgsProcessingParameterString(self.PREFIX, texts.text("prefix"), "code_"))
        self.addOutputParameters("output.points", QgsProcessing.TypeVectorPoint)

    def compute(self, parameters, context, feedback):
        source = self.inputSource(parameters, context)
        levels = [texts.level_keys()[i] for i in self.parameterAsEnums(parameters, self.LEVELS, context)]
        if not levels:
            raise QgsProcessingException(texts.text("error.no_levels"))
        prefix = self.parameterAsString(parameters, self.PREFIX, context)
        crs = self.outputCrs(parameters, context)

        fields = QgsFields(source.fields())
        for level in levels:
            name = prefix + level
            if fields.lookupField(name) >= 0:
                raise QgsProcessingException(texts.text("error.field_exists", name=name))
            fields.append(QgsField(name, QVariant.String, len=11))
        degrees = to_degrees(source.sourceCrs(), context)
        output = None if crs == source.sourceCrs() else QgsCoordinateTransform(
            source.sourceCrs(), crs, context.transformContext())

        total = source.featureCount()
        features, batch = [], []
        no_point = outside = 0

        def flush():
            nonlocal no_point, outside
            lat = np.full(len(batch), math.nan)
            lon = np.full(len(batch), math.nan)
            for i, (_, point) in enumerate(batch):
                if point is not None and point is not UNPLACED:
                    lat[i], lon[i] = point.y(), point.x()
            # Codes as lists of str, "" where there is none: a masked array is slow to index.
            codes = zip(*(meshcode.to_code(lat, lon, level, errors="none").filled("").tolist() for level in levels))
            for (f, point), row in zip(batch, codes):
                values = [code or None for code in row]
                if point is None:
                    no_point += 1
                elif values[0] is None:
                    outside += 1
                geometry = QgsGeometry(f.geometry())
                if output is not None and not geometry.isNull():
                    try:
                        geometry.transform(output)
                    except QgsCsException as e:
                        raise QgsProcessingException(texts.text("error.transform", reason=str(e)))
                features.append(feature(fields, f.attributes() + values, geometry))
            batch.clear()

        for f in source.getFeatures():
            point = single_point(f.geometry())
            if point is not None and degrees is not None:
                try:
                    point = degrees.transform(point)
                except QgsCsException:  # beyond where the layer's CRS reaches: no latitude, no code
                    point = UNPLACED
            batch.append((f, point))
            if len(batch) == BATCH:
                flush()
                self.check(feedback, len(features), total, (0, 90))
        flush()
        if outside:
            feedback.pushWarning(texts.text("log.outside", n=outside))
        if no_point:
            feedback.pushWarning(texts.text("log.no_point", n=no_point))
        return self.write(parameters, context, feedback, fields, source.wkbType(), crs, features)
