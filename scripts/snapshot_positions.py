#!/usr/bin/env python3
"""Generated inputs for scripts/snapshot: positions in every notation people write (cell edges,
decimal degrees, degrees-minutes-seconds with and without marks, bad texts), codes of every level
and a GeoJSON area, all from a fixed seed."""
import random
import sys

rows = int(sys.argv[1])
work = sys.argv[2]
rng = random.Random(18)


def text(width, lo, hi):
    d = rng.randrange(lo, hi)
    kind = rng.randrange(10)
    if kind < 2:  # an edge of a 1/8 cell in hundredths of a second (3.75" = 375, 5.625" is not whole)
        h = rng.randrange(0, 360000 // 375) * 375
    else:
        h = rng.randrange(0, 360000)
    m, s = divmod(h, 6000)
    if kind < 4:
        return f"{d:0{width}d}°{m:02d}'{s // 100:02d}.{s % 100:02d}\""
    if kind == 4:
        return f"{d}.{rng.randrange(10**6):06d}"
    if kind == 5:
        return f"{d}{m:02d}{s // 100:02d}.{s % 100:02d}"
    if kind == 6:
        return f"{d}°{m}'{s / 100}\""
    if kind == 7:
        return f"{d}度{m}分{s // 100}秒"
    if kind == 8:
        return rng.choice(["", "abc", "-35", "3.5e1", "３５°４０'", "35°60'00\"", "35°00'60\"", "9999999"])
    return f"{d}°{m:02d}'{s // 100:02d}"


with open(f"{work}/mixed.csv", "w", encoding="utf-8") as f:
    f.write("name,lat,lon,elv\n")
    for i in range(rows // 4):
        elv = rng.choice(["", "0", "1137", "-5", "12.5", "abc", str(rng.randrange(-500, 4000))])
        f.write(f"p{i},\"{text(2, 20, 46).replace(chr(34), chr(34) * 2)}\","
                f"\"{text(3, 122, 154).replace(chr(34), chr(34) * 2)}\",{elv}\n")

with open(f"{work}/decimal.csv", "w") as f:
    for _ in range(rows):
        la = rng.randrange(20000000, 46000000)
        lo = rng.randrange(122000000, 154000000)
        if rng.random() < 0.01:
            f.write(rng.choice(["x,1\n", "35.5,\n", ",139.5\n", "95.5,139.5\n", "35.5,99.9\n", "-35.5,139\n",
                                "3.55e1,139.5\n", "35.5,139.5,extra\n"]))
        else:
            f.write(f"{la // 1000000}.{la % 1000000:06d},{lo // 1000000}.{lo % 1000000:06d}\n")

with open(f"{work}/codes.txt", "w") as f:
    for _ in range(2000):
        n = rng.choice([4, 6, 7, 8, 9, 10, 11, 9, 5])
        code = f"{rng.randrange(9, 70):02d}{rng.randrange(9, 50):02d}" + "".join(
            str(rng.randrange(10)) for _ in range(n - 4))
        if rng.random() < 0.5 and n >= 6:  # mostly valid digits
            code = code[:4] + str(rng.randrange(8)) + str(rng.randrange(8)) + "".join(
                str(rng.randrange(1, 5)) for _ in range(n - 6))
        if n == 9 and rng.random() < 0.5:
            code = code[:6] + str(rng.randrange(0, 10, 2)) + str(rng.randrange(0, 5)) + "5"
        f.write(code + rng.choice(["", "", "", ".12", "N", ".12N", ".x"]) + "\n")

with open(f"{work}/area.geojson", "w") as f:
    f.write('{"type":"Polygon","coordinates":[[[139.5,35.5],[139.9,35.52],[139.8,35.9],[139.6,35.81],'
            '[139.55,35.7],[139.5,35.5]]]}\n')
