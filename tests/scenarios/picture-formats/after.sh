# The pixels of the screenshot at each sprite (x, y) against its colour.
python3 - ../shot.png <<'PY'
import struct, sys, zlib
data = open(sys.argv[1], "rb").read()
pos, idat = 8, b""
while pos < len(data):
    length, kind = struct.unpack(">I4s", data[pos:pos + 8])
    body = data[pos + 8:pos + 8 + length]
    if kind == b"IHDR":
        width, height, depth, colour = struct.unpack(">IIBB", body[:10])
        assert (depth, colour) == (8, 2), (depth, colour)
    elif kind == b"IDAT":
        idat += body
    pos += 12 + length
raw, rows, prev, at = zlib.decompress(idat), [], bytearray(width * 3), 0
for _ in range(height):
    kind, line = raw[at], bytearray(raw[at + 1:at + 1 + width * 3])
    at += 1 + width * 3
    for i in range(len(line)):
        a = line[i - 3] if i >= 3 else 0
        b, c = prev[i], prev[i - 3] if i >= 3 else 0
        p = a + b - c
        pred = [0, a, b, (a + b) // 2,
                a if abs(p - a) <= abs(p - b) and abs(p - a) <= abs(p - c) else b if abs(p - b) <= abs(p - c) else c][kind]
        line[i] = (line[i] + pred) & 255
    rows.append(line)
    prev = line
def rgb(x, y):
    r, g, b = rows[y][3 * x:3 * x + 3]
    return r << 16 | g << 8 | b
checks = [(16, 16, 0x2040C0), (56, 16, 0xC0FFEE), (96, 16, 0x80FF40), (136, 16, 0xFF8000),
          (176, 16, 0x00FF00), (216, 16, 0x123456), (256, 4, 0xFF0000), (256, 28, 0x0000FF),
          (296, 16, 0xABCDEF), (328, 16, 0xFFFF00), (344, 16, 0x000000), (500, 100, 0x000000)]
bad = [(x, y, hex(want), hex(rgb(x, y))) for x, y, want in checks if rgb(x, y) != want]
if bad:
    sys.exit("wrong pixels (x, y, expected, actual): %s" % bad)
PY
