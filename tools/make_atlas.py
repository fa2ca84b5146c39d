#!/usr/bin/env python3
"""Makes assets/japan.atlas, the compact boundary file of every prefecture.

Run by hand when the boundary data changes (never by the build):
    tools/make_atlas.py GEODATA_FOLDER assets/japan.atlas
GEODATA_FOLDER holds municipalities-merged.geojson, municipalities-geo.csv and
geojson/prefectures.json (or prefectures.json).

Credits: boundaries and names 「国土数値情報（行政区域データ）」（国土交通省）を加工して作成;
readings from "localgovjp" (Code for FUKUI), CC0 1.0.

Format (all integers big-endian, coordinates in 1/10,000 degree):
    "ZKATLAS1"                        magic
    u16 prefectures (47)
    per prefecture, in code order:
        u32 offset, u32 length        its towns: text block
        u32 offset, u32 length        its towns' boundaries: shape block
        u32 offset, u32 length        its outline (neighbouring land): shape block
        i32 west, south, east, north  bounding box of the outline
Every block is compressed alone (qCompress layout: u32 plain length, then a
zlib stream), so that one prefecture is read without the others.
Text block: UTF-8, one line per town in code order, tab-separated:
    code, name, reading, subprefecture, outlying (0/1),
    marker longitude and latitude (1/100,000 degree),
    neighbours (indices of the towns sharing a border, comma-separated).
Shape block: per town (one for an outline) a varint count of polygons; per
polygon a varint count of rings (outer first); per ring a varint count of
points, then the points as zigzag varint differences (longitude, latitude)
from the previous point of the block, starting at 0, 0.
"""

import csv
import json
import os
import struct
import sys
import zlib

SCALE = 10000
# Neighbouring land is only drawn grey around a prefecture: about 30 m
# is finer than a pixel at the largest scale any set is drawn at.
LAND_TOLERANCE = 3
# Towns closer than this (about 120 m) touch on the map.
NEAR = 12


def varint(n, out):
    while True:
        b = n & 0x7F
        n >>= 7
        if n:
            out.append(b | 0x80)
        else:
            out.append(b)
            return


def zigzag(n):
    return (n << 1) if n >= 0 else ((-n) << 1) - 1


def polygons(geometry):
    if geometry["type"] == "Polygon":
        return [geometry["coordinates"]]
    if geometry["type"] == "MultiPolygon":
        return geometry["coordinates"]
    raise ValueError("unexpected geometry " + geometry["type"])


def integer_ring(ring):
    pts = [(round(x * SCALE), round(y * SCALE)) for x, y in ring]
    if len(pts) > 1 and pts[0] == pts[-1]:
        pts.pop()
    out = []
    for p in pts:
        if not out or out[-1] != p:
            out.append(p)
    return out


def simplify(ring, tolerance):
    """Douglas-Peucker on a closed ring of integer points."""
    if len(ring) < 8:
        return ring
    keep = [False] * len(ring)
    keep[0] = True
    far = max(range(len(ring)), key=lambda i: (ring[i][0] - ring[0][0]) ** 2 + (ring[i][1] - ring[0][1]) ** 2)
    keep[far] = True
    stack = [(0, far), (far, len(ring))]
    while stack:
        a, b = stack.pop()
        pa, pb = ring[a], ring[b % len(ring)]
        dx, dy = pb[0] - pa[0], pb[1] - pa[1]
        length = (dx * dx + dy * dy) ** 0.5
        best, best_i = -1.0, -1
        for i in range(a + 1, b):
            p = ring[i]
            if length == 0:
                d = ((p[0] - pa[0]) ** 2 + (p[1] - pa[1]) ** 2) ** 0.5
            else:
                d = abs(dx * (p[1] - pa[1]) - dy * (p[0] - pa[0])) / length
            if d > best:
                best, best_i = d, i
        if best > tolerance:
            keep[best_i] = True
            stack.append((a, best_i))
            stack.append((best_i, b))
    out = [p for p, k in zip(ring, keep) if k]
    return out if len(out) >= 3 else ring[:3]


class ShapeWriter:
    def __init__(self):
        self.out = bytearray()
        self.x = 0
        self.y = 0

    def shape(self, polys):
        varint(len(polys), self.out)
        for rings in polys:
            varint(len(rings), self.out)
            for ring in rings:
                varint(len(ring), self.out)
                for x, y in ring:
                    varint(zigzag(x - self.x), self.out)
                    varint(zigzag(y - self.y), self.out)
                    self.x, self.y = x, y


def compressed(data):
    return struct.pack(">I", len(data)) + zlib.compress(bytes(data), 9)


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    folder, target = sys.argv[1], sys.argv[2]
    merged = json.load(open(os.path.join(folder, "municipalities-merged.geojson"), encoding="utf-8"))
    outline_path = os.path.join(folder, "geojson", "prefectures.json")
    if not os.path.exists(outline_path):
        outline_path = os.path.join(folder, "prefectures.json")
    outlines = json.load(open(outline_path, encoding="utf-8"))
    with open(os.path.join(folder, "municipalities-geo.csv"), encoding="utf-8", newline="") as f:
        rows = {row["code"]: row for row in csv.DictReader(f)}

    shapes = {}
    for feature in merged["features"]:
        code = feature["properties"]["code"]
        shapes[code] = [[r for r in (integer_ring(ring) for ring in poly) if len(r) >= 3]
                        for poly in polygons(feature["geometry"])]
        shapes[code] = [p for p in shapes[code] if p]
    if set(shapes) != set(rows):
        sys.exit("the boundary file and the list differ in their municipalities")

    # The outlines come one a prefecture, in code order.
    if len(outlines["features"]) != 47:
        sys.exit("not 47 prefecture outlines")
    land = {}
    for pref, feature in enumerate(outlines["features"], start=1):
        polys = []
        for poly in polygons(feature["geometry"]):
            rings = [simplify(integer_ring(ring), LAND_TOLERANCE) for ring in poly]
            rings = [r for r in rings if len(r) >= 3]
            if rings:
                polys.append(rings)
        land[pref] = polys

    by_prefecture = {}
    for code in sorted(rows):
        by_prefecture.setdefault(int(code[:2]), []).append(code)
    if sorted(by_prefecture) != list(range(1, 48)):
        sys.exit("not 47 prefectures")

    blocks = []
    index = []
    for pref in range(1, 48):
        codes = by_prefecture[pref]
        # Towns are neighbours where they meet or nearly meet (a corner, or
        # borders simplified apart): on the map they touch.
        cells = {}
        for i, code in enumerate(codes):
            for poly in shapes[code]:
                for ring in poly:
                    for x, y in ring:
                        cells.setdefault((x // NEAR, y // NEAR), []).append((x, y, i))
        neighbours = [set() for _ in codes]
        for (cx, cy), points in cells.items():
            near = [q for dx in (-1, 0, 1) for dy in (-1, 0, 1) for q in cells.get((cx + dx, cy + dy), ())]
            for x, y, i in points:
                for u, v, j in near:
                    if j != i and j not in neighbours[i] and (x - u) ** 2 + (y - v) ** 2 <= NEAR * NEAR:
                        neighbours[i].add(j)
                        neighbours[j].add(i)
        lines = []
        for i, code in enumerate(codes):
            row = rows[code]
            lines.append("\t".join([
                code, row["name"], row["reading"], row["subprefecture"],
                "1" if row["outlying"].strip() == "1" else "0",
                str(round(float(row["marker_lon"]) * 100000)),
                str(round(float(row["marker_lat"]) * 100000)),
                ",".join(str(j) for j in sorted(neighbours[i]))]))
        text = ("\n".join(lines) + "\n").encode("utf-8")
        writer = ShapeWriter()
        for code in codes:
            writer.shape(shapes[code])
        outline = ShapeWriter()
        outline.shape(land[pref])
        xs = [p[0] for poly in land[pref] for ring in poly for p in ring]
        ys = [p[1] for poly in land[pref] for ring in poly for p in ring]
        # An outline out of order would not hold its own towns.
        for code in codes:
            lon = float(rows[code]["marker_lon"]) * SCALE
            lat = float(rows[code]["marker_lat"]) * SCALE
            if not (min(xs) <= lon <= max(xs) and min(ys) <= lat <= max(ys)):
                sys.exit(f"the outline of prefecture {pref} does not hold {rows[code]['name']}")
        entry = []
        for data in (text, writer.out, outline.out):
            entry.append(len(blocks))
            blocks.append(compressed(data))
        index.append((entry, (min(xs), min(ys), max(xs), max(ys))))

    header_size = 8 + 2 + 47 * (6 * 4 + 4 * 4)
    offsets = []
    position = header_size
    for block in blocks:
        offsets.append(position)
        position += len(block)
    out = bytearray(b"ZKATLAS1")
    out += struct.pack(">H", 47)
    for entry, box in index:
        for b in entry:
            out += struct.pack(">II", offsets[b], len(blocks[b]))
        out += struct.pack(">iiii", *box)
    for block in blocks:
        out += block
    with open(target, "wb") as f:
        f.write(out)
    print(f"{target}: {len(out)} bytes")


if __name__ == "__main__":
    main()
