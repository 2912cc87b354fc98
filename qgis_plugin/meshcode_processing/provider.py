"""The Processing provider 地域メッシュ and its four algorithms."""
import os

from qgis.core import QgsProcessingProvider
from qgis.PyQt.QtGui import QIcon

from .add_codes import AddCodes
from .cells_of_codes import CellsOfCodes
from .count_points import CountPoints
from .cover import Cover
from .texts import text


class MeshCodeProvider(QgsProcessingProvider):
    def id(self):
        return "meshcode"

    def name(self):
        return text("provider")

    def longName(self):  # noqa: N802
        return text("provider.long")

    def icon(self):
        return QIcon(os.path.join(os.path.dirname(__file__), "icon.svg"))

    def loadAlgorithms(self):  # noqa: N802
        for algorithm in (AddCodes(), Cover(), CountPoints(), CellsOfCodes()):
            self.addAlgorithm(algorithm)
