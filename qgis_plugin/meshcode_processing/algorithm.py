"""What the four algorithms share: names and help in both languages, the output CRS, the cells'
polygons, cancelling, and writing the output layer so that a cancelled run leaves none."""
import os

from qgis.core import (
    QgsCoordinateReferenceSystem, QgsCoordinateTransform, QgsCsException, QgsFeature, QgsFeatureSink, QgsGeometry,
    QgsPointXY, QgsProcessingAlgorithm, QgsProcessingException, QgsProcessingParameterCrs,
    QgsProcessingParameterFeatureSink,
)
from qgis.PyQt.QtGui import QIcon

from . import texts
from .engine import MeshCodeError, meshcode

# Codes are of positions on JGD2011, in degrees of latitude and longitude.
JGD2011 = QgsCoordinateReferenceSystem("EPSG:6668")
BATCH = 4096  # features between two looks at cancel and progress


class Cancelled(Exception):
    """The user cancelled: the run ends at once, and no output layer is left."""


class MeshAlgorithm(QgsProcessingAlgorithm):
    """key names the algorithm in texts.TEXTS and texts.HELP."""
    key = ""
    TARGET_CRS = "TARGET_CRS"
    OUTPUT = "OUTPUT"

    def createInstance(self):  # noqa: N802
        return type(self)()

    def name(self):
        return self.key

    def displayName(self):  # noqa: N802
        return texts.text(self.key)

    def tags(self):
        return list(texts.both(self.key)) + ["JIS X 0410", "地域メッシュ", "メッシュコード", "mesh code", "grid"]

    def shortHelpString(self):  # noqa: N802
        return texts.help_text(self.key)

    def icon(self):
        return QIcon(os.path.join(os.path.dirname(__file__), "icon.svg"))

    def addOutputParameters(self, name, layer_type):  # noqa: N802
        """The output CRS and the output layer, last in every dialog."""
        # Optional, so that a run that leaves it out (processing.run, qgis_process) gets the default.
        self.addParameter(QgsProcessingParameterCrs(self.TARGET_CRS, texts.text("crs"), "EPSG:6668", optional=True))
        self.addParameter(QgsProcessingParameterFeatureSink(self.OUTPUT, texts.text(name), layer_type))

    def inputSource(self, parameters, context):  # noqa: N802
        source = self.parameterAsSource(parameters, "INPUT", context)
        if source is None:
            raise QgsProcessingException(self.invalidSourceError(parameters, "INPUT"))
        return source

    def outputCrs(self, parameters, context):  # noqa: N802
        crs = self.parameterAsCrs(parameters, self.TARGET_CRS, context)
        return crs if crs.isValid() else JGD2011

    def processAlgorithm(self, parameters, context, feedback):  # noqa: N802
        try:
            return self.compute(parameters, context, feedback)
        except Cancelled:
            raise QgsProcessingException(texts.text("cancelled"))
        except MeshCodeError as e:
            raise QgsProcessingException(str(e))

    def compute(self, parameters, context, feedback):
        raise NotImplementedError

    @staticmethod
    def check(feedback, done, total, share=(0, 100)):
        """Progress within the share of 0–100 this stage has, and a stop when cancelled."""
        if feedback.isCanceled():
            raise Cancelled()
        low, high = share
        feedback.setProgress(low + (high - low) * done / total if total else high)

    def write(self, parameters, context, feedback, fields, geometry_type, crs, features):
        """Makes the output layer and writes the features into it. Called last, when the run can no
        longer be cancelled half-way: a cancelled run leaves no layer, neither empty nor partial."""
        if feedback.isCanceled():
            raise Cancelled()
        sink, dest = self.parameterAsSink(parameters, self.OUTPUT, context, fields, geometry_type, crs)
        if sink is None:
            raise QgsProcessingException(self.invalidSinkError(parameters, self.OUTPUT))
        for start in range(0, len(features), BATCH):
            if not sink.addFeatures(features[start:start + BATCH], QgsFeatureSink.FastInsert):
                raise QgsProcessingException(sink.lastError())
        feedback.setProgress(100)
        return {self.OUTPUT: dest}

    def stream(self, parameters, context, feedback, fields, geometry_type, crs, batches, total, share):
        """Makes the output layer and writes the features batch by batch as they are made, so that
        memory holds one batch however many cells an area has. A cancel is still honoured between
        batches: the layer written so far goes with the run, and none is left, as with write()."""
        self.check(feedback, 0, total, share)
        path = self.parameterAsOutputLayer(parameters, self.OUTPUT, context)
        existed = os.path.exists(path)
        sink, dest = self.parameterAsSink(parameters, self.OUTPUT, context, fields, geometry_type, crs)
        if sink is None:
            raise QgsProcessingException(self.invalidSinkError(parameters, self.OUTPUT))
        done = 0
        try:
            for batch in batches:
                if not sink.addFeatures(batch, QgsFeatureSink.FastInsert):
                    raise QgsProcessingException(sink.lastError())
                done += len(batch)
                self.check(feedback, done, total, share)
        except Cancelled:
            del sink  # closes the file, so that it can go
            if not existed and os.path.isfile(path):
                os.remove(path)
            raise
        feedback.setProgress(100)
        return {self.OUTPUT: dest}


class CellShapes:
    """Polygons of cells in the output CRS: counter-clockwise from the south-west corner, with the
    doubles nearest the exact corners in JGD2011, transformed when another CRS is asked for."""

    def __init__(self, crs, context):
        self.transform = None
        if crs != JGD2011:
            self.transform = QgsCoordinateTransform(JGD2011, crs, context.transformContext())

    def of_codes(self, codes):
        corners = meshcode.bounds(codes) if len(codes) else []
        return [self.polygon(*c) for c in corners.tolist()] if len(codes) else []

    def polygon(self, south, west, north, east):
        ring = [QgsPointXY(west, south), QgsPointXY(east, south), QgsPointXY(east, north), QgsPointXY(west, north),
                QgsPointXY(west, south)]
        geometry = QgsGeometry.fromPolygonXY([ring])
        if self.transform is not None:
            try:
                geometry.transform(self.transform)
            except QgsCsException as e:
                raise QgsProcessingException(texts.text("error.transform", reason=str(e)))
        return geometry


def to_degrees(crs, context):
    """The transform of a layer's positions to JGD2011, or None when they are in it already (their
    doubles are then read as they are)."""
    if crs == JGD2011:
        return None
    return QgsCoordinateTransform(crs, JGD2011, context.transformContext())


def single_point(geometry):
    """The one point of a point geometry, or None (no geometry, empty, or several points)."""
    if geometry is None or geometry.isNull() or geometry.isEmpty():
        return None
    if geometry.isMultipart():
        parts = geometry.asMultiPoint()
        return QgsPointXY(parts[0]) if len(parts) == 1 else None
    return QgsPointXY(geometry.asPoint())


def feature(fields, attributes, geometry=None):
    f = QgsFeature(fields)
    f.setAttributes(attributes)
    if geometry is not None:
        f.setGeometry(geometry)
    return f
