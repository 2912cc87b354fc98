"""The plugin QGIS loads: it adds the Processing provider, in the desktop and in qgis_process."""
from qgis.core import QgsApplication

from .provider import MeshCodeProvider


class MeshCodePlugin:
    def __init__(self, iface):
        self.iface = iface
        self.provider = None

    def initProcessing(self):  # noqa: N802 (qgis_process calls it without a desktop)
        if self.provider is None:
            self.provider = MeshCodeProvider()
            QgsApplication.processingRegistry().addProvider(self.provider)

    def initGui(self):  # noqa: N802
        self.initProcessing()

    def unload(self):
        if self.provider is not None:
            QgsApplication.processingRegistry().removeProvider(self.provider)
            self.provider = None
