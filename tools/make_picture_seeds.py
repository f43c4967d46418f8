#!/usr/bin/env python3
"""Writes the seed pictures of the BMP fuzz target (tests/fuzz/corpus/bmp/):
tiny BMP files of each depth and compression the decoder reads."""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "tests", "fuzz", "corpus", "bmp")


def bmp(width, height, bits, compression, palette, pixels, masks=b""):
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, compression, len(pixels),
                       0, 0, len(palette), 0)
    pal = b"".join(struct.pack("<BBBB", c & 255, (c >> 8) & 255, c >> 16, 0) for c in palette)
    off = 14 + 40 + len(masks) + len(pal)
    return b"BM" + struct.pack("<IHHI", off + len(pixels), 0, 0, off) + info + masks + pal + pixels


SEEDS = {
    "24bit.bmp": bmp(3, 2, 24, 0, [], bytes(range(24))),
    "8bit.bmp": bmp(3, 2, 8, 0, [0xFF0000, 0xFF00, 0xFF], bytes([0, 1, 2, 0, 2, 1, 0, 0])),
    "4bit.bmp": bmp(3, 2, 4, 0, [0xFF0000, 0xFF00, 0xFF], bytes([0x01, 0x20, 0, 0, 0x21, 0, 0, 0])),
    "rle8.bmp": bmp(4, 3, 8, 1, [0, 0x111111, 0x222222, 0x333333],
                    bytes([4, 1, 0, 0, 0, 3, 2, 3, 2, 0, 0, 0, 0, 2, 1, 0, 2, 3, 0, 1])),
    "rle4.bmp": bmp(5, 1, 4, 2, [0] * 16, bytes([3, 0x12, 0, 3, 0x45, 0x60, 0, 1])),
    "bitfields16.bmp": bmp(2, 2, 16, 3, [], bytes([0, 0xF8, 0xE0, 0x07, 0x1F, 0, 0xFF, 0xFF]),
                           struct.pack("<III", 0xF800, 0x7E0, 0x1F)),
}

os.makedirs(OUT, exist_ok=True)
for name, data in SEEDS.items():
    with open(os.path.join(OUT, name), "wb") as f:
        f.write(data)
