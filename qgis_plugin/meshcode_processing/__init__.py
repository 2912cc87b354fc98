"""地域メッシュ: JIS X 0410 regional mesh codes in QGIS's Processing toolbox."""


def classFactory(iface):  # noqa: N802 (the name QGIS calls)
    from .plugin import MeshCodePlugin
    return MeshCodePlugin(iface)
