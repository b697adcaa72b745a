#!/usr/bin/env python3
"""Writes the seed corpora of the fuzzers: sequences of frame records in
fuzz/corpus/ (every mode, hostile geometry, failing allocations, missing
tables, track ranges, func_update and a scribbled table between frames;
the layout is described in fuzz/frame_fuzzer.cpp), small PNG files in
fuzz/png_corpus/ (every colour type and depth, interlaced, transparency,
and a few broken ones) and small YUV4MPEG2 streams in fuzz/y4m_corpus/
(every chroma layout and depth, interlaced, tags and frame parameters, and
a few broken ones). Only the standard library is used; the pictures are
drawn here.

Usage: scripts/make_fuzz_seeds.py   (from any folder)
"""
import os
import struct
import zlib

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")

# Adam7: the first column and row of each pass, and its steps.
ADAM7 = [(0, 0, 8, 8), (4, 0, 8, 8), (0, 4, 4, 8), (2, 0, 4, 4), (0, 2, 2, 4), (1, 0, 2, 2),
         (0, 1, 1, 2)]


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def pack_row(samples, depth):
    """Samples of one row as bytes: packed below 8 bits, big-endian at 16."""
    if depth == 16:
        return b"".join(struct.pack(">H", s) for s in samples)
    if depth == 8:
        return bytes(samples)
    per_byte = 8 // depth
    out = bytearray()
    for i in range(0, len(samples), per_byte):
        byte = 0
        for j in range(per_byte):
            s = samples[i + j] if i + j < len(samples) else 0
            byte |= s << (8 - depth * (j + 1))
        out.append(byte)
    return bytes(out)


def scanlines(rows, depth, channels, interlaced):
    """Filter type 0 rows; interlaced, the rows of each Adam7 pass in turn."""
    if not interlaced:
        return b"".join(b"\0" + pack_row(r, depth) for r in rows)
    width = len(rows[0]) // channels
    out = b""
    for x0, y0, dx, dy in ADAM7:
        for y in range(y0, len(rows), dy):
            pixels = [rows[y][c * channels:(c + 1) * channels] for c in range(x0, width, dx)]
            if pixels:
                out += b"\0" + pack_row([s for p in pixels for s in p], depth)
    return out


def png(width, height, depth, colour_type, rows, interlaced=False, extra=b"", palette=None):
    """rows: per row, the samples as stored (channels interleaved)."""
    channels = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}[colour_type]
    data = scanlines(rows, depth, channels, interlaced)
    out = b"\x89PNG\r\n\x1a\n"
    out += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, depth, colour_type, 0, 0,
                                      1 if interlaced else 0))
    if palette is not None:
        out += chunk(b"PLTE", bytes(c for rgb in palette for c in rgb))
    out += extra
    out += chunk(b"IDAT", zlib.compress(data, 9))
    return out + chunk(b"IEND", b"")


def pattern(width, height, channels, top):
    """A few colours in blocks with a diagonal, samples below `top`."""
    rows = []
    for y in range(height):
        row = []
        for x in range(width):
            for c in range(channels):
                row.append(((x // 2) * 37 + (y // 2) * 91 + c * 53 + (x == y) * 101) % top)
        rows.append(row)
    return rows


# A light sprite with an inside corner, a hole and a soft rim at alpha 128,
# and no dark outline, for the RGBA kernels' property.
LIGHT_SPRITE = ["..hhh.", ".cccch", "cc.pc.", "ccppc.", ".hhh.."]
SPRITE_COLOURS = {".": (0, 255, 0, 0), "c": (250, 240, 200, 255), "p": (240, 200, 210, 255),
                  "h": (250, 240, 200, 128)}


def sprite_rows(texts):
    return [[sample for ch in text for sample in SPRITE_COLOURS[ch]] for text in texts]


def png_seeds():
    seeds = {
        "rgb8_1x1": png(1, 1, 8, 2, [[255, 0, 128]]),
        "rgb8_7x5": png(7, 5, 8, 2, pattern(7, 5, 3, 256)),
        "rgba8_5x3": png(5, 3, 8, 6, pattern(5, 3, 4, 256)),
        "rgb16_3x2": png(3, 2, 16, 2, pattern(3, 2, 3, 65536)),
        "rgba16_2x2": png(2, 2, 16, 6, pattern(2, 2, 4, 65536)),
        "grey1_9x3": png(9, 3, 1, 0, pattern(9, 3, 1, 2)),
        "grey4_5x2": png(5, 2, 4, 0, pattern(5, 2, 1, 16)),
        "grey16_3x3": png(3, 3, 16, 0, pattern(3, 3, 1, 65536)),
        "grey_alpha8_4x3": png(4, 3, 8, 4, pattern(4, 3, 2, 256)),
        "palette2_6x2_trns": png(6, 2, 2, 3, pattern(6, 2, 1, 4),
                                 extra=chunk(b"tRNS", bytes([0, 128])),
                                 palette=[(0, 0, 0), (255, 0, 0), (0, 255, 0), (0, 0, 255)]),
        "palette8_3x3": png(3, 3, 8, 3, pattern(3, 3, 1, 3),
                            palette=[(10, 20, 30), (200, 100, 0), (255, 255, 255)]),
        "rgb8_colour_key_4x2": png(4, 2, 8, 2, pattern(4, 2, 3, 3),
                                   extra=chunk(b"tRNS", struct.pack(">HHH", 0, 0, 0))),
        "rgb8_interlaced_9x9": png(9, 9, 8, 2, pattern(9, 9, 3, 256), interlaced=True),
        "grey2_interlaced_5x6": png(5, 6, 2, 0, pattern(5, 6, 1, 4), interlaced=True),
        "rgba8_light_sprite_6x5": png(6, 5, 8, 6, sprite_rows(LIGHT_SPRITE)),
        "rgb8_text_chunks_2x2": png(2, 2, 8, 2, pattern(2, 2, 3, 256),
                                    extra=chunk(b"tEXt", b"Comment\0seed") +
                                    chunk(b"zTXt", b"Title\0\0" + zlib.compress(b"dotmag")) +
                                    chunk(b"gAMA", struct.pack(">I", 45455))),
    }
    whole = seeds["rgb8_7x5"]
    seeds["rgb8_cut_in_idat"] = whole[:len(whole) - 20]
    seeds["zero_width"] = png(1, 1, 8, 2, [[1, 2, 3]]).replace(
        struct.pack(">II", 1, 1), struct.pack(">II", 0, 1), 1)
    seeds["signature_only"] = whole[:8]
    return seeds


def y4m(header, frames):
    return (header + "\n").encode() + b"".join(b"FRAME" + params + b"\n" + data
                                               for params, data in frames)


def plane_bytes(width, height, depth, seed):
    count = width * height
    if depth == 8:
        return bytes((i * 29 + seed * 71) % 256 for i in range(count))
    top = 1 << depth
    return b"".join(struct.pack("<H", (i * 997 + seed * 4099) % top) for i in range(count))


def frame_data(width, height, chroma, depth, seed):
    cw = {"420": (width + 1) // 2, "422": (width + 1) // 2, "444": width, "mono": 0}[chroma]
    ch = {"420": (height + 1) // 2, "422": height, "444": height, "mono": 0}[chroma]
    return (plane_bytes(width, height, depth, seed) + plane_bytes(cw, ch, depth, seed + 1) +
            plane_bytes(cw, ch, depth, seed + 2))


def y4m_seeds():
    def stream(header, width, height, chroma, depth, count, params=b""):
        return y4m(header, [(params, frame_data(width, height, chroma, depth, i))
                            for i in range(count)])

    seeds = {
        "c420jpeg_4x4_two_frames": stream("YUV4MPEG2 W4 H4 F25:1 Ip A1:1 C420jpeg", 4, 4, "420", 8, 2),
        "c420_odd_5x3_no_c_tag": stream("YUV4MPEG2 W5 H3 F30000:1001", 5, 3, "420", 8, 1),
        "c422_3x2_frame_params": stream("YUV4MPEG2 W3 H2 C422 XYSCSS=422", 3, 2, "422", 8, 2,
                                        b" Ip XMETA=1"),
        "c444_2x3": stream("YUV4MPEG2 C444 W2 H3 A10:11", 2, 3, "444", 8, 1),
        "mono_5x2": stream("YUV4MPEG2 W5 H2 Cmono", 5, 2, "mono", 8, 2),
        "c420p10_2x2": stream("YUV4MPEG2 W2 H2 C420p10", 2, 2, "420", 10, 1),
        "c422p12_3x1": stream("YUV4MPEG2 W3 H1 C422p12", 3, 1, "422", 12, 1),
        "c444p16_2x2": stream("YUV4MPEG2 W2 H2 C444p16", 2, 2, "444", 16, 1),
        "interlaced_top_c420_3x4": stream("YUV4MPEG2 W3 H4 It C420mpeg2", 3, 4, "420", 8, 2),
        "interlaced_bottom_c444_2x2": stream("YUV4MPEG2 W2 H2 Ib C444", 2, 2, "444", 8, 1),
        "no_frames": b"YUV4MPEG2 W8 H8 C420jpeg\n",
    }
    whole = seeds["c420jpeg_4x4_two_frames"]
    seeds["truncated_frame"] = whole[:len(whole) - 3]
    seeds["two_w_tags"] = stream("YUV4MPEG2 W2 W2 H2 C444", 2, 2, "444", 8, 1)
    # Two bytes a sample hold more than 10 bits: samples above the depth.
    seeds["c444p10_samples_above_depth"] = y4m("YUV4MPEG2 W2 H1 C444p10", [
        (b"", bytes([0x03, 0x34, 0x00, 0x04, 0xFF, 0xFF, 0xFF, 0x03, 0x00, 0x04, 0x00, 0x00]))])
    return seeds


SAVING, NO_TABLES, RANGES, UPDATE, TABLE_AGAIN = 1, 2, 4, 8, 16
NO_FAILURE = 255
DEFAULT_TRACKS = (1, 256, 256, 256)
DEFAULT_RANGES = (1, 0, 0, 0, 9, 4096, 4096, 4096)
# Repeated over the buffer with a period that is no row length here.
FRAME_PIXELS = [(0, 0, 0), (4096, 0, 0), (1000, -500, 300), (1000, -500, 300),
                (2048, 2048, -2048), (300, 0, 0), (4096, 0, 0), (-1, 32767, -32768)]


# The limits that the fuzzer's huge capacities lie at or up to 31 below.
HUGE_CAPACITIES = [2**31 - 1, 2**30, 715827883, 2**29, 357913942, 65536, 46341, 0x7FFFFF00]


def capacity(value):
    """The uint16 that the fuzzer reads as this capacity (-16..399, or up
    to 31 below one of HUGE_CAPACITIES)."""
    if value < 112:
        return value + 16
    if value < 400:
        return 0xC000 + (value - 0xC000) % 400
    for k, limit in enumerate(HUGE_CAPACITIES):
        if 0 <= limit - value < 32:
            return 0xFF00 | k << 5 | (limit - value)
    raise ValueError("no capacity code for %d" % value)


def frame_record(mode, w, h, max_w, max_h, flags=0, failing=NO_FAILURE, tracks=None,
                 ranges=DEFAULT_RANGES, pixel_start=0, table=0):
    tracks = (mode,) + DEFAULT_TRACKS[1:] if tracks is None else tracks
    return (struct.pack("<BBHHii", flags, failing, capacity(max_w), capacity(max_h), w, h) +
            struct.pack("<4i", *tracks) + struct.pack("<8i", *ranges) +
            struct.pack("<BB", pixel_start, table))


def frame_sequence(*records):
    pixels = b"".join(struct.pack("<3h", *p) for p in FRAME_PIXELS)
    return bytes([len(records) - 1]) + b"".join(records) + pixels


def frame_seeds():
    single = {
        "mode1_5x4_in_16x12": frame_record(1, 5, 4, 16, 12),
        "mode2_5x4_in_9x20": frame_record(2, 5, 4, 9, 20),
        "mode3_7x5_in_16x12": frame_record(3, 7, 5, 16, 12),
        "mode3_without_tables_while_saving": frame_record(3, 3, 3, 8, 8, SAVING | NO_TABLES),
        "mode4_4x3_in_12x9": frame_record(4, 4, 3, 12, 9),
        "mode5_5x4_in_20x11": frame_record(5, 5, 4, 20, 11),
        "mode5_wider_than_capacity": frame_record(5, 40, 3, 10, 8),
        "mode6_3x3_in_9x9": frame_record(6, 3, 3, 9, 9),
        "mode6_extreme_sizes": frame_record(6, -2**31, 2**31 - 1, 12, 12),
        "mode7_3x2_in_10x7": frame_record(7, 3, 2, 10, 7),
        "mode8_2x2_in_6x6": frame_record(8, 2, 2, 6, 6),
        "mode8_negative_capacity": frame_record(8, 3, 2, -3, 6),
        "mode9_4x4_in_16x16": frame_record(9, 4, 4, 16, 16),
        "mode9_failing_allocation": frame_record(9, 3, 3, 12, 12, failing=1),
        "inverted_mode_range": frame_record(5, 4, 4, 8, 8, RANGES,
                                            ranges=(7, 300, -5, 0, 2, 100, 4096, -1)),
        "mode3_133x2_in_399x6": frame_record(3, 133, 2, 399, 6),
        "mode7_tall_3x90_in_12x399": frame_record(7, 3, 90, 12, 399),
        # Zero-area pictures with huge sides: nothing to write.
        "mode7_0x715827883_in_9x2147483646": frame_record(7, 0, 715827883, 9, 2**31 - 2),
        "mode7_0x715827883_in_0x2147483646": frame_record(7, 0, 715827883, 0, 2**31 - 2),
        "mode2_0x2147483647_in_9x2147483647": frame_record(2, 0, 2**31 - 1, 9, 2**31 - 1),
        "mode5_0x2147483647_in_9x2147483647": frame_record(5, 0, 2**31 - 1, 9, 2**31 - 1),
        "mode8_2147483647x0_in_2147483647x536870912":
            frame_record(8, 2**31 - 1, 0, 2**31 - 1, 2**29),
        "mode9_3x2_in_5x2147483647": frame_record(9, 3, 2, 5, 2**31 - 1),
    }
    seeds = {name: frame_sequence(record) for name, record in single.items()}
    seeds["sequence_of_sizes_modes_and_a_failed_frame"] = frame_sequence(
        frame_record(2, 9, 7, 20, 15, UPDATE),
        frame_record(9, 5, 4, 20, 16, SAVING, failing=0, pixel_start=3),
        frame_record(5, 6, 5, 18, 15, UPDATE, tracks=(5, 0, 4096, 17), pixel_start=5),
        frame_record(3, 30, 3, 61, 7, TABLE_AGAIN, table=1 | 2 << 3))
    seeds["update_and_table_again_with_hostile_ranges"] = frame_sequence(
        frame_record(8, 4, 3, 16, 12, RANGES | UPDATE | TABLE_AGAIN,
                     tracks=(-7, 5000, -1, 300), ranges=(3, -5, 0, 0, 9, 4096, 10, -1),
                     table=6 | 3 << 3),
        frame_record(6, 7, 2, 21, 6, UPDATE, tracks=(12, 256, 256, 256)))
    return seeds


def write_all(folder, seeds):
    path = os.path.join(ROOT, folder)
    os.makedirs(path, exist_ok=True)
    for name, data in seeds.items():
        with open(os.path.join(path, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    write_all("fuzz/corpus", frame_seeds())
    write_all("fuzz/png_corpus", png_seeds())
    write_all("fuzz/y4m_corpus", y4m_seeds())
