"""The QGIS desktop in Japanese on the X display, with the plugin installed into a fresh profile by
the install component: the toolbox shows 地域メッシュ and its algorithms, and the dialog of one of
them; the picture stays as toolbox.png in the test's folder, to be looked at for cut or missing
Japanese text. Without a display it skips, unless MESH_E2E_REQUIRED makes that a failure."""
import json
import os
import shutil
import struct
import subprocess
from pathlib import Path

import pytest

BUILD = os.environ.get("MESH_BUILD_DIR", "")
SCRIPT = Path(__file__).with_name("toolbox_shot.py")


@pytest.fixture
def display():
    if not os.environ.get("DISPLAY") or not shutil.which("qgis"):
        if os.environ.get("MESH_E2E_REQUIRED"):
            pytest.fail("no X display (DISPLAY) or no qgis, and MESH_E2E_REQUIRED is set")
        pytest.skip("no X display (DISPLAY) or no qgis")
    return os.environ["DISPLAY"]


def test_toolbox_and_dialog_in_japanese(display, tmp_path):
    out = Path.cwd()
    for name in ("toolbox.png", "toolbox.json"):
        (out / name).unlink(missing_ok=True)
    profiles = tmp_path / "profiles"
    profile = profiles / "profiles/default"
    subprocess.run(["cmake", "--install", BUILD, "--component", "qgis_plugin", "--prefix", str(profile)],
                   check=True, capture_output=True)
    (profile / "QGIS").mkdir()
    (profile / "QGIS/QGIS3.ini").write_text("[PythonPlugins]\nmeshcode_processing=true\n")
    runtime = tmp_path / "runtime"
    runtime.mkdir(mode=0o700)
    env = {k: v for k, v in os.environ.items() if k not in ("QGIS_CUSTOM_CONFIG_PATH", "PYTHONPATH")}
    env.update(QT_QPA_PLATFORM="xcb", XDG_RUNTIME_DIR=str(runtime), SHOT_DIR=str(out), HOME=str(tmp_path))
    qgis = subprocess.Popen(["qgis", "--profiles-path", str(profiles), "--nologo", "--noversioncheck", "--lang", "ja",
                             "--code", str(SCRIPT)], env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    try:
        log = qgis.communicate(timeout=180)[0].decode(errors="replace")
    finally:
        if qgis.poll() is None:
            qgis.kill()
            qgis.wait()
    assert (out / "toolbox.json").exists(), log[-3000:]
    facts = json.loads((out / "toolbox.json").read_text(encoding="utf-8"))
    assert "error" not in facts, facts["error"]
    assert "地域メッシュ" in facts["toolbox"]
    assert sorted(facts["algorithms"]) == sorted(["点にメッシュコードを付ける", "レイヤや範囲を覆うメッシュ",
                                                  "メッシュごとに点を数える", "コードのメッシュ"])
    assert facts["dialog_title"] == "点にメッシュコードを付ける"
    assert {"点レイヤ", "メッシュの次数", "コード列の名前の頭", "コード付きの点"} <= set(facts["dialog_labels"])
    assert facts["labels_cut"] == []
    assert facts["saved"]
    with open(out / "toolbox.png", "rb") as png:
        header = png.read(24)
    assert header[:8] == b"\x89PNG\r\n\x1a\n" and struct.unpack(">II", header[16:24]) == (1280, 1024)
