#!/usr/bin/env python3
"""Writes the demo's click cursors: examples/demo/cursor0.bmp (the '@' wait,
a triangle pointing down) and cursor1.bmp (the page wait, a diamond), each
three 20 x 20 cells side by side that brighten in turn. The top-left pixel's
colour (magenta) is the transparent one."""
import os
import struct

CELL = 20
CELLS = 3
KEY = (255, 0, 255)
SHADES = [(255, 236, 140), (255, 210, 90), (235, 170, 40)]


def triangle(x, y):
    top, bottom = 5, 15
    if y < top or y > bottom:
        return False
    half = (bottom - y) * 8 // (bottom - top)
    return abs(x - 10) <= half


def diamond(x, y):
    return abs(x - 10) + abs(y - 10) <= 6 and not (x == 0 and y == 0)


def write_bmp(path, shape):
    width, height = CELL * CELLS, CELL
    stride = (width * 3 + 3) // 4 * 4
    rows = []
    for y in range(height - 1, -1, -1):  # bottom-up
        row = bytearray()
        for x in range(width):
            cell, cx = divmod(x, CELL)
            r, g, b = SHADES[cell] if shape(cx, y) else KEY
            row += bytes((b, g, r))
        row += b"\0" * (stride - len(row))
        rows.append(bytes(row))
    pixels = b"".join(rows)
    header = struct.pack("<2sIHHI", b"BM", 54 + len(pixels), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    with open(path, "wb") as f:
        f.write(header + info + pixels)


root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "examples", "demo")
write_bmp(os.path.join(root, "cursor0.bmp"), triangle)
write_bmp(os.path.join(root, "cursor1.bmp"), diamond)
