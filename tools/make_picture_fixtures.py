#!/usr/bin/env python3
"""Writes small pictures in the formats the picture loader reads into a
folder (default: the current one), for scenario tests:

  four.bmp     4-bit palette       32 x 32  0x2040C0
  one.bmp      1-bit palette       32 x 32  0xC0FFEE
  rle8.bmp     RLE8                32 x 32  0x80FF40
  rle4.bmp     RLE4                32 x 32  0xFF8000
  bits16.bmp   16-bit 5-6-5 fields 32 x 32  0x00FF00
  bgrx32.bmp   32-bit              32 x 32  0x123456
  topdown.bmp  24-bit top-down     32 x 32  top half 0xFF0000, bottom half 0x0000FF
  v5.bmp       24-bit, 124-byte header and a gap before the pixels, 0xABCDEF
  alpha.png    RGBA: left half opaque 0xFFFF00, right half fully transparent
"""
import os
import struct
import sys
import zlib

W = H = 32


def bmp(bits, compression, palette, pixels, height=H, header=40, gap=0, masks=b""):
    info = struct.pack("<IiiHHIIiiII", header, W, height, 1, bits, compression, len(pixels),
                       2835, 2835, len(palette), 0)
    info += masks
    info += b"\0" * (header - len(info)) if header > 40 else b""
    pal = b"".join(struct.pack("<BBBB", c & 255, (c >> 8) & 255, c >> 16, 0) for c in palette)
    off = 14 + len(info) + len(pal) + gap
    return b"BM" + struct.pack("<IHHI", off + len(pixels), 0, 0, off) + info + pal + b"\xEE" * gap + pixels


def rows(row_bytes, count=H):
    stride = (len(row_bytes) + 3) & ~3
    return (row_bytes + b"\0" * (stride - len(row_bytes))) * count


def bgr(c):
    return bytes([c & 255, (c >> 8) & 255, c >> 16])


def png(width, height, pixel):
    raw = b""
    for y in range(height):
        raw += b"\0" + b"".join(pixel(x, y) for x in range(width))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


def rle8():
    out = b""
    for _ in range(H):
        out += bytes([W, 1, 0, 0])  # one run per row, end of line
    return out + bytes([0, 1])


def rle4():
    out = b""
    for _ in range(H):
        out += bytes([W, 0x33, 0, 0])
    return out + bytes([0, 1])


PICTURES = {
    "four.bmp": bmp(4, 0, [0, 0x2040C0], rows(bytes([0x11]) * (W // 2))),
    "one.bmp": bmp(1, 0, [0, 0xC0FFEE], rows(bytes([0xFF]) * (W // 8))),
    "rle8.bmp": bmp(8, 1, [0, 0x80FF40], rle8()),
    "rle4.bmp": bmp(4, 2, [0, 0, 0, 0xFF8000], rle4()),
    "bits16.bmp": bmp(16, 3, [], rows(struct.pack("<H", 0x07E0) * W),
                      masks=struct.pack("<III", 0xF800, 0x07E0, 0x001F)),
    "bgrx32.bmp": bmp(32, 0, [], rows((bgr(0x123456) + b"\x99") * W)),
    "topdown.bmp": bmp(24, 0, [], rows(bgr(0xFF0000) * W, H // 2) + rows(bgr(0x0000FF) * W, H // 2),
                       height=-H),
    "v5.bmp": bmp(24, 0, [], rows(bgr(0xABCDEF) * W), header=124, gap=10),
    "alpha.png": png(W, H, lambda x, y: b"\xff\xff\x00" + (b"\xff" if x < W // 2 else b"\x00")),
}

folder = sys.argv[1] if len(sys.argv) > 1 else "."
for name, data in PICTURES.items():
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)
