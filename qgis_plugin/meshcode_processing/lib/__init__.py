"""The copy of the package meshcode that the plugin's zip carries (put here by the build)."""
