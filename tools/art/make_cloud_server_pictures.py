#!/usr/bin/env python3
"""Draws the cloud-server pictures of the no-server page (a banner decoration and three feature pictures)
into assets/images/cloud_server/. Plain Python: shapes are coverage functions, sampled 3x3 per pixel.
Run once after changing a drawing and commit the PNGs:  python3 tools/art/make_cloud_server_pictures.py
"""
import math
import pathlib
import struct
import zlib

OUT = pathlib.Path(__file__).resolve().parents[2] / "assets" / "images" / "cloud_server"
SUB = 3


def png(path, w, h, rows):
    raw = b"".join(b"\x00" + bytes(r) for r in rows)

    def chunk(kind, data):
        c = struct.pack(">I", len(data)) + kind + data
        return c + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
    data += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    path.write_bytes(data)


def hexc(v, a=1.0):
    return ((v >> 16) & 255, (v >> 8) & 255, v & 255, a)


# Shapes: inside(x, y) -> bool, with a bounding box to skip work.
def circle(cx, cy, r):
    return (cx - r, cy - r, cx + r, cy + r), lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def ring(cx, cy, r1, r2, a0=0.0, a1=360.0):
    def inside(x, y):
        d = (x - cx) ** 2 + (y - cy) ** 2
        if not (r1 * r1 <= d <= r2 * r2):
            return False
        ang = math.degrees(math.atan2(cy - y, x - cx)) % 360
        return a0 <= ang <= a1 if a0 <= a1 else (ang >= a0 or ang <= a1)
    return (cx - r2, cy - r2, cx + r2, cy + r2), inside


def rrect(x0, y0, x1, y1, r):
    def inside(x, y):
        if not (x0 <= x <= x1 and y0 <= y <= y1):
            return False
        dx = max(x0 + r - x, 0, x - (x1 - r))
        dy = max(y0 + r - y, 0, y - (y1 - r))
        return dx * dx + dy * dy <= r * r
    return (x0, y0, x1, y1), inside


def ellipse(cx, cy, rx, ry):
    return (cx - rx, cy - ry, cx + rx, cy + ry), lambda x, y: ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1


def poly(points):
    xs = [p[0] for p in points]
    ys = [p[1] for p in points]

    def inside(x, y):
        c = False
        j = len(points) - 1
        for i in range(len(points)):
            xi, yi = points[i]
            xj, yj = points[j]
            if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                c = not c
            j = i
        return c
    return (min(xs), min(ys), max(xs), max(ys)), inside


def line(x0, y0, x1, y1, t):
    def inside(x, y):
        vx, vy = x1 - x0, y1 - y0
        u = max(0, min(1, ((x - x0) * vx + (y - y0) * vy) / (vx * vx + vy * vy)))
        px, py = x0 + u * vx - x, y0 + u * vy - y
        return px * px + py * py <= t * t / 4
    return (min(x0, x1) - t, min(y0, y1) - t, max(x0, x1) + t, max(y0, y1) + t), inside


class Canvas:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.px = [[0.0, 0.0, 0.0, 0.0] for _ in range(w * h)]  # premultiplied

    def fill(self, shape, colour, gradient=None):
        (bx0, by0, bx1, by1), inside = shape
        r, g, b, a = colour
        for py in range(max(0, int(by0) - 1), min(self.h, int(by1) + 2)):
            for px in range(max(0, int(bx0) - 1), min(self.w, int(bx1) + 2)):
                hits = 0
                for sy in range(SUB):
                    for sx in range(SUB):
                        if inside(px + (sx + 0.5) / SUB, py + (sy + 0.5) / SUB):
                            hits += 1
                if not hits:
                    continue
                cov = hits / (SUB * SUB)
                cr, cg, cb = (r, g, b) if gradient is None else gradient(px, py)
                sa = a * cov
                d = self.px[py * self.w + px]
                d[0] = cr * sa + d[0] * (1 - sa)
                d[1] = cg * sa + d[1] * (1 - sa)
                d[2] = cb * sa + d[2] * (1 - sa)
                d[3] = sa + d[3] * (1 - sa)

    def save(self, name):
        rows = []
        for y in range(self.h):
            row = []
            for x in range(self.w):
                r, g, b, a = self.px[y * self.w + x]
                if a <= 0:
                    row += [0, 0, 0, 0]
                else:
                    row += [round(min(255, r / a)), round(min(255, g / a)), round(min(255, b / a)), round(a * 255)]
            rows.append(row)
        png(OUT / name, self.w, self.h, rows)


def vgrad(y0, y1, c0, c1):
    def at(_x, y):
        t = max(0.0, min(1.0, (y - y0) / (y1 - y0)))
        return tuple(c0[i] + (c1[i] - c0[i]) * t for i in range(3))
    return at


def cloud(c, cx, cy, s, colour, gradient=None):
    for shape in (circle(cx - 0.45 * s, cy + 0.05 * s, 0.32 * s), circle(cx, cy - 0.15 * s, 0.45 * s),
                  circle(cx + 0.45 * s, cy + 0.08 * s, 0.3 * s), rrect(cx - 0.75 * s, cy, cx + 0.75 * s,
                                                                       cy + 0.38 * s, 0.19 * s)):
        c.fill(shape, colour, gradient)


def banner():
    c = Canvas(360, 210)
    cloud(c, 210, 95, 120, hexc(0xFFFFFF, 0.18))
    for i, x in enumerate((150, 230)):
        top = 40 + i * 20
        for k in range(3):
            y = top + k * 42
            c.fill(rrect(x, y, x + 90, y + 36, 7), hexc(0x2B3A67), vgrad(y, y + 36, (70, 110, 220), (40, 60, 150)))
            c.fill(rrect(x + 10, y + 14, x + 50, y + 22, 3), hexc(0xA9C4FF, 0.8))
            c.fill(circle(x + 70, y + 18, 4), hexc(0x5CF2B0))
            c.fill(circle(x + 80, y + 18, 4), hexc(0xFFD166))
    c.fill(line(60, 180, 330, 180, 3), hexc(0xFFFFFF, 0.35))
    c.save("no_server_1.png")


def advantages():
    c = Canvas(300, 300)
    c.fill(circle(150, 160, 120), hexc(0x1E2A4A, 0.9))
    c.fill(ring(150, 170, 78, 96, 200, 340), hexc(0x3A4B7A))
    c.fill(ring(150, 170, 78, 96, 90, 200), hexc(0x35E0C8))
    c.fill(ring(150, 170, 78, 96, 0, 90), hexc(0x4D8DFF))
    c.fill(line(150, 170, 205, 110, 10), hexc(0xFFFFFF))
    c.fill(circle(150, 170, 14), hexc(0xFFFFFF))
    c.fill(poly([(138, 205), (170, 205), (156, 228), (176, 228), (136, 275), (148, 238), (128, 238)]),
           hexc(0xFFD166))
    c.save("no_server_2.png")


def data():
    c = Canvas(300, 300)
    c.fill(circle(150, 160, 120), hexc(0x1E2A4A, 0.9))
    for k in range(3):
        y = 90 + k * 48
        body = vgrad(y, y + 48, (80, 140, 255), (50, 80, 190))
        c.fill(rrect(85, y, 195, y + 40, 4), hexc(0x4D8DFF), body)
        c.fill(ellipse(140, y + 40, 55, 14), hexc(0x3552B0))
        c.fill(ellipse(140, y, 55, 14), hexc(0x8FB6FF))
        c.fill(circle(175, y + 24, 4), hexc(0x5CF2B0))
    c.fill(poly([(210, 150), (255, 165), (252, 215), (210, 245), (168, 215), (165, 165)]), hexc(0x35E0C8))
    c.fill(rrect(195, 190, 225, 218, 4), hexc(0xFFFFFF))
    c.fill(ring(210, 190, 8, 13, 0, 180), hexc(0xFFFFFF))
    c.save("no_server_3.png")


def backup():
    c = Canvas(300, 300)
    c.fill(circle(150, 160, 120), hexc(0x1E2A4A, 0.9))
    cloud(c, 150, 150, 130, hexc(0x4D8DFF), vgrad(70, 210, (130, 180, 255), (60, 100, 220)))
    c.fill(ring(150, 165, 34, 46, 40, 320), hexc(0xFFFFFF))
    c.fill(poly([(170, 118), (200, 132), (176, 152)]), hexc(0xFFFFFF))
    c.fill(rrect(100, 232, 200, 244, 6), hexc(0x35E0C8))
    c.save("no_server_4.png")


if __name__ == "__main__":
    OUT.mkdir(parents=True, exist_ok=True)
    banner()
    advantages()
    data()
    backup()
