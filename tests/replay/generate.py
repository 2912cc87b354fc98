#!/usr/bin/env python3
"""Random user scenarios for the replay tool, one JSON line each, from a fixed seed: the same
count gives the same file, so that the replay's output before and after a change can be compared
byte for byte."""
import json
import random
import sys

BUTTONS = ["BtnKeyIn", "BtnClr", "RB1", "RB2", "RB3", "CHK1", "CHK2", "SBi", "SBk", "SBe",
           "Copy2nd", "Copy5bai", "Copy2bai", "CopyStd", "Copy12", "Copy14", "Copy2nd4", "Copy5bai4",
           "Copy2bai4", "CopyStd4", "Copy124", "Copy144", "Btn1csv", "Btn1tab"]


def angle(rng, degrees, width):
    """A typed coordinate in one of the notations people type, cell edges included."""
    kind = rng.randrange(9)
    d = rng.randrange(*degrees)
    if kind == 0:  # a cell edge in hundredths of a second
        h = rng.randrange(0, 360000 // 375) * 375
        m, s = divmod(h, 6000)
        return f"{d:0{width}d}°{m:02d}'{s // 100:02d}.{s % 100:02d}\""
    if kind == 1:
        return f"{d}.{rng.randrange(10**6):06d}"
    if kind == 2:
        return f"{d}{rng.randrange(60):02d}{rng.randrange(60):02d}.{rng.randrange(100):02d}"
    if kind == 3:
        return f"{d}°{rng.randrange(61)}'{rng.randrange(61)}.{rng.randrange(10)}\""
    if kind == 4:
        return f"{d}度{rng.randrange(60)}分{rng.randrange(60)}秒"
    if kind == 5:
        return rng.choice(["", " ", "abc", "-35", "1e3", "３５°４０'", "35,5", "9999999", "00°00'00\""])
    if kind == 6:
        return f"{d} {rng.randrange(60)} {rng.randrange(60)}"
    h = rng.randrange(0, 360000)
    m, s = divmod(h, 6000)
    return f"{d:0{width}d}°{m:02d}'{s // 100:02d}.{s % 100:02d}\""


def elevation(rng):
    return rng.choice(["", "0", "1137", "-5", "12.5", "99", "100", "-150", "abc", str(rng.randrange(-500, 4000))])


def clip(rng, edition):
    lat = angle(rng, (20, 46), 2)
    lon = angle(rng, (122, 154), 3)
    if edition == "nordaq":
        return rng.choice([
            f"住所:東京都千代田区\n緯度: {lat}\n経度: {lon}\n標高:{rng.randrange(3000)}m（データソース:DEM5A）",
            f"緯度 {rng.randrange(20, 46)}度{rng.randrange(60)}分{rng.randrange(60)}.{rng.randrange(100)}秒 "
            f"経度 {rng.randrange(122, 154)}度{rng.randrange(60)}分{rng.randrange(60)}秒 標高:{rng.randrange(3000)}m（",
            "",
            None,
        ])
    return rng.choice([
        f"Kashmir,{lat},{lon},{rng.randrange(3000)},WGS84",
        f"ウェイポイント,{rng.randrange(20, 46)}.{rng.randrange(10**6)},{rng.randrange(122, 154)}.{rng.randrange(10**6)},"
        f"{rng.randrange(3000)},Tokyo,Kashmir",
        "a,b,c",
        None,
    ])


def scenario(rng):
    edition = rng.choice(["nordaq", "velmor"])
    steps = []
    for _ in range(rng.randrange(1, 7)):
        step = {}
        if rng.random() < 0.5:
            step["type"] = {"EditIdo": angle(rng, (20, 46), 2), "EditKei": angle(rng, (122, 154), 3),
                            "EditElv": elevation(rng)}
            step["click"] = "BtnKeyIn"
        else:
            if rng.random() < 0.4:
                step["clip"] = clip(rng, edition)
            step["click"] = rng.choice(BUTTONS + (["BtnGSI"] if edition == "nordaq" else ["BtnKashmir"]))
        steps.append(step)
    return {"edition": edition, "decsep": rng.choice([".", ".", ","]), "steps": steps}


def main():
    count = int(sys.argv[1]) if len(sys.argv) > 1 else 20000
    rng = random.Random(18)
    out = sys.stdout
    for _ in range(count):
        out.write(json.dumps(scenario(rng), ensure_ascii=False) + "\n")


if __name__ == "__main__":
    main()
