#!/usr/bin/env python3
"""Draws the bundled sample sprite, samples/sprite.png: a 32x32 mushroom on
grass, with flat areas, hard edges, 45-degree and curved outlines, a
dithered strip and a few colours. Only the standard library is used.

Usage: scripts/make_sample.py [OUT.png]   (default: samples/sprite.png)
"""
import os
import struct
import sys
import zlib

SIZE = 32

COLOURS = {
    ".": (94, 200, 240),   # sky
    "#": (32, 32, 48),     # outline
    "r": (216, 40, 40),    # cap
    "R": (144, 24, 24),    # cap shade
    "w": (248, 248, 248),  # spots
    "s": (240, 216, 160),  # stem
    "S": (200, 160, 112),  # stem shade
    "g": (64, 160, 64),    # grass
    "G": (32, 112, 32),    # dark grass
}

SPOTS = [(9.0, 8.0, 2.6), (20.0, 5.5, 3.0), (15.5, 11.5, 2.0), (25.0, 11.0, 1.8)]


def in_cap(x, y):
    dx, dy = (x + 0.5 - 16.0) / 13.5, (y + 0.5 - 15.0) / 12.5
    return y <= 15 and dx * dx + dy * dy <= 1.0


def in_stem(x, y):
    return 11 <= x <= 20 and y >= 16


def ground_top(x):
    """A saw of 45-degree blades: the ground starts this high in column x."""
    phase = x % 8
    return 28 - (phase if phase < 4 else 8 - phase)


def shape_colour(x, y):
    if in_stem(x, y) and y < 28:
        if (x in (13, 14, 17, 18)) and 19 <= y <= 21:
            return "#"  # eyes
        return "S" if x >= 18 else "s"
    if y >= ground_top(x):
        if y >= 30:
            return "G" if (x + y) % 2 else "g"  # dithered strip
        return "g"
    if in_cap(x, y):
        if any((x - sx) ** 2 + (y - sy) ** 2 <= r * r for sx, sy, r in SPOTS):
            return "w"
        return "R" if x - y > 12 or y >= 14 else "r"
    return "."


def draw():
    grid = [[shape_colour(x, y) for x in range(SIZE)] for y in range(SIZE)]
    # Outline every cap and stem pixel that touches the sky or the grass.
    outlined = [row[:] for row in grid]
    for y in range(SIZE):
        for x in range(SIZE):
            if grid[y][x] in ".gG#":
                continue
            for nx, ny in ((x - 1, y), (x + 1, y), (x, y - 1), (x, y + 1)):
                if not (0 <= nx < SIZE and 0 <= ny < SIZE) or grid[ny][nx] in ".gG":
                    outlined[y][x] = "#"
    return outlined


def png_chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def png_bytes(grid):
    raw = b"".join(b"\x00" + bytes(v for c in row for v in COLOURS[c]) for row in grid)
    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 2, 0, 0, 0)  # 8-bit RGB
    return (b"\x89PNG\r\n\x1a\n" + png_chunk(b"IHDR", header) +
            png_chunk(b"IDAT", zlib.compress(raw, 9)) + png_chunk(b"IEND", b""))


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "samples", "sprite.png")
    grid = draw()
    with open(out, "wb") as f:
        f.write(png_bytes(grid))
    print("\n".join("".join(row) for row in grid))


if __name__ == "__main__":
    main()
