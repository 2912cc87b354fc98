"""Run inside the QGIS desktop (qgis --code): shows the Processing toolbox with the provider
地域メッシュ opened and the dialog of one of its algorithms, saves a picture of the display, writes
what the windows hold as JSON beside it, and ends QGIS. SHOT_DIR names the folder."""
import json
import os
import traceback

from qgis.core import QgsApplication
from qgis.PyQt.QtCore import QTimer
from qgis.PyQt.QtWidgets import QApplication, QLabel
from qgis.utils import iface, plugins

import processing

OUT = os.environ["SHOT_DIR"]
facts = {}


def labels_cut(widget):
    """The labels whose text is wider than they are (and that do not wrap it): cut text."""
    return [label.text() for label in widget.findChildren(QLabel)
            if label.isVisible() and label.text() and not label.wordWrap()
            and label.width() < label.sizeHint().width()]


def arrange():
    window = iface.mainWindow()
    window.setGeometry(0, 0, 1280, 1024)
    toolbox = plugins["processing"].toolbox
    toolbox.show()
    toolbox.raise_()
    tree = toolbox.algorithmTree
    model = tree.model()
    for row in range(model.rowCount()):
        index = model.index(row, 0)
        text = model.data(index)
        facts.setdefault("toolbox", []).append(text)
        if text == "地域メッシュ":
            tree.expand(index)
            facts["algorithms"] = [model.data(model.index(r, 0, index)) for r in range(model.rowCount(index))]
    dialog = processing.createAlgorithmDialog("meshcode:addcodes", {})
    dialog.setGeometry(10, 60, 720, 700)
    dialog.show()
    facts["dialog_title"] = dialog.windowTitle()
    QTimer.singleShot(2500, lambda: shoot(dialog, toolbox))


def shoot(dialog, toolbox):
    try:
        facts["labels_cut"] = labels_cut(dialog) + labels_cut(toolbox)
        facts["dialog_labels"] = [l.text() for l in dialog.findChildren(QLabel) if l.isVisible() and l.text()]
        facts["locale"] = QgsApplication.locale()
        facts["saved"] = QApplication.primaryScreen().grabWindow(0).save(os.path.join(OUT, "toolbox.png"))
    except Exception:
        facts["error"] = traceback.format_exc()
    with open(os.path.join(OUT, "toolbox.json"), "w", encoding="utf-8") as f:
        json.dump(facts, f, ensure_ascii=False, indent=1)
    QApplication.instance().exit(0)


def start():
    try:
        arrange()
    except Exception:
        facts["error"] = traceback.format_exc()
        with open(os.path.join(OUT, "toolbox.json"), "w", encoding="utf-8") as f:
            json.dump(facts, f, ensure_ascii=False, indent=1)
        QApplication.instance().exit(1)


# After the window has come up and the plugins have loaded.
QTimer.singleShot(2000, start)
