#!/usr/bin/env python3
"""Writes a large pixel-art-like PNG for the memory benchmark: blocks of 4
by 4 pixels in eight colours, a few of them runs of one colour, and with
--alpha an alpha channel with transparent and half-transparent blocks.
Only the standard library is used.

Usage: scripts/make_large_picture.py WIDTH HEIGHT OUT.png [--alpha]
"""
import random
import struct
import sys
import zlib

BLOCK = 4
COLOURS = [(32, 32, 48), (216, 40, 40), (144, 24, 24), (248, 248, 248),
           (240, 216, 160), (64, 160, 64), (32, 112, 32), (94, 200, 240)]
LEVELS = [255, 255, 255, 0, 128]


def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


def block_row(width, alpha, rng):
    pixels = []
    for _ in range((width + BLOCK - 1) // BLOCK):
        colour = bytes(rng.choice(COLOURS))
        if alpha:
            colour += bytes([rng.choice(LEVELS)])
        pixels.append(colour * BLOCK)
    channels = 4 if alpha else 3
    return b"".join(pixels)[: width * channels]


def main():
    width, height, out = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3]
    alpha = "--alpha" in sys.argv[4:]
    rng = random.Random(1)
    compressor = zlib.compressobj(1)
    data = []
    for _ in range((height + BLOCK - 1) // BLOCK):
        row = b"\0" + block_row(width, alpha, rng)
        data.append(compressor.compress(row * BLOCK))
    data.append(compressor.flush())
    header = struct.pack(">IIBBBBB", width, height, 8, 6 if alpha else 2, 0, 0, 0)
    with open(out, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header))
        f.write(chunk(b"IDAT", b"".join(data)) + chunk(b"IEND", b""))


if __name__ == "__main__":
    main()
