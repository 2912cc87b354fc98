"""The Python package meshcode, which computes every code and cell of the plugin.

The zip for "Install from ZIP" carries the package built with it in lib/; a plugin folder
without that copy uses the package installed for QGIS's interpreter (python3-meshcode, or
`cmake --install build --component python`)."""
try:
    from .lib import meshcode
except ImportError:
    import meshcode

MeshCodeError = meshcode.MeshCodeError
