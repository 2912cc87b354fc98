"""Mesh cells covering a layer or an extent: a polygon per cell, with its code and level."""
from qgis.core import (
    QgsCsException, QgsField, QgsFields, QgsGeometry, QgsProcessing, QgsProcessingException,
    QgsProcessingParameterEnum, QgsProcessingParameterExtent,
    QgsProcessingParameterFeatureSource, QgsProcessingParameterField, QgsWkbTypes,
)
from qgis.PyQt.QtCore import QVariant

from . import texts
from .algorithm import BATCH, JGD2011, CellShapes, MeshAlgorithm, feature, to_degrees
from .engine import meshcode

MODES = ("overlap", "centre", "inside")


def polygons(geometry):
    """The polygons of a geometry as rings of (longitude, latitude): what the package covers."""
    if QgsWkbTypes.isCurvedType(geometry.wkbType()):
        geometry = QgsGeometry(geometry.constGet().segmentize())
    parts = geometry.asMultiPolygon() if geometry.isMultipart() else [geometry.asPolygon()]
    return [[[(p.x(), p.y()) for p in ring] for ring in polygon] for polygon in parts if polygon]


def polygon_layer(source):
    """Refuses a layer of points, lines or no geometry before any work. The dialog offers polygon
    layers only, but processing.run and qgis_process take any layer; a layer of unknown type (mixed
    geometries) is checked feature by feature."""
    kind = QgsWkbTypes.geometryType(source.wkbType())
    if kind not in (QgsWkbTypes.PolygonGeometry, QgsWkbTypes.UnknownGeometry):
        raise QgsProcessingException(texts.text(
            "error.not_polygons", name=source.sourceName(), kind=QgsWkbTypes.displayString(source.wkbType())))


class Cover(MeshAlgorithm):
    key = "cover"
    INPUT, EXTENT, LEVEL, MODE, ID_FIELD = "INPUT", "EXTENT", "LEVEL", "MODE", "ID_FIELD"

    def initAlgorithm(self, config=None):  # noqa: N802
        self.addParameter(QgsProcessingParameterFeatureSource(
            self.INPUT, texts.text("input.polygons"), [QgsProcessing.TypeVectorPolygon], optional=True))
        self.addParameter(QgsProcessingParameterExtent(self.EXTENT, texts.text("extent"), optional=True))
        self.addParameter(QgsProcessingParameterEnum(
            self.LEVEL, texts.text("level"), texts.level_names(), defaultValue=texts.STANDARD_LEVEL))
        self.addParameter(QgsProcessingParameterEnum(
            self.MODE, texts.text("mode"), [texts.text("mode." + m) for m in MODES], defaultValue=0))
        self.addParameter(QgsProcessingParameterField(
            self.ID_FIELD, texts.text("id_field"), parentLayerParameterName=self.INPUT, optional=True))
        self.addOutputParameters("output.cells", QgsProcessing.TypeVectorPolygon)

    def compute(self, parameters, context, feedback):
        source = self.parameterAsSource(parameters, self.INPUT, context)
        has_extent = not self.parameterAsExtent(parameters, self.EXTENT, context).isNull()
        if (source is None) == (not has_extent):
            raise QgsProcessingException(texts.text("error.layer_or_extent"))
        if source is not None:
            polygon_layer(source)
        level = texts.level_keys()[self.parameterAsEnum(parameters, self.LEVEL, context)]
        mode = MODES[self.parameterAsEnum(parameters, self.MODE, context)]
        crs = self.outputCrs(parameters, context)

        fields = QgsFields()
        fields.append(QgsField("code", QVariant.String, len=11))
        fields.append(QgsField("level", QVariant.String, len=2))
        groups = []  # (label, codes) in the order they are written
        if source is None:
            box = self.parameterAsExtent(parameters, self.EXTENT, context, JGD2011)
            groups.append(((), meshcode.cover(
                (box.yMinimum(), box.xMinimum(), box.yMaximum(), box.xMaximum()), level, mode=mode)))
        else:
            id_field = self.parameterAsString(parameters, self.ID_FIELD, context)
            groups = self.cover_features(source, id_field, level, mode, context, feedback)
            if id_field:
                label = QgsField(source.fields().field(id_field))
                if label.name() in ("code", "level"):
                    label.setName("feature_" + label.name())
                fields.append(label)
        self.check(feedback, 1, 1, (0, 50))

        shapes = CellShapes(crs, context)
        total = sum(len(codes) for _, codes in groups)
        feedback.pushInfo(texts.text("log.cells", n=total))

        def batches():
            # Made as they are written: the codes take 8 bytes a cell, the features one batch.
            for label, codes in groups:
                for start in range(0, len(codes), BATCH):
                    chunk = codes[start:start + BATCH]
                    levels = meshcode.level(chunk)
                    yield [feature(fields, [code, cell_level, *label], geometry)
                           for code, cell_level, geometry in zip(chunk.tolist(), levels.tolist(), shapes.of_codes(chunk))]
        return self.stream(parameters, context, feedback, fields, QgsWkbTypes.Polygon, crs, batches(), total, (50, 100))

    def cover_features(self, source, id_field, level, mode, context, feedback):
        """Each feature's cells, labelled with its value of id_field; without one, the cells of all
        the features united (where they overlap, a cell is taken once)."""
        degrees = to_degrees(source.sourceCrs(), context)
        total = source.featureCount()
        groups, parts = [], []
        for done, f in enumerate(source.getFeatures()):
            geometry = QgsGeometry(f.geometry())
            if not geometry.isEmpty() and geometry.type() != QgsWkbTypes.PolygonGeometry:
                raise QgsProcessingException(texts.text(
                    "error.not_polygon", fid=f.id(), kind=QgsWkbTypes.displayString(geometry.wkbType())))
            if not geometry.isNull() and degrees is not None:
                try:
                    geometry.transform(degrees)
                except QgsCsException as e:
                    raise QgsProcessingException(texts.text("error.to_degrees", reason=str(e)))
            shapes = polygons(geometry) if not geometry.isEmpty() else []
            if id_field:
                area = {"type": "MultiPolygon", "coordinates": shapes}
                groups.append(((f[id_field],), meshcode.cover(area, level, mode=mode)))
            else:
                parts.extend(shapes)
            if done % 64 == 0:
                self.check(feedback, done, total, (0, 50))
        if not id_field:
            groups.append(((), meshcode.cover({"type": "MultiPolygon", "coordinates": parts}, level, mode=mode)))
        return groups
