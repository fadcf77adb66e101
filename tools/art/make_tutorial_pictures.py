#!/usr/bin/env python3
"""Draws the rented-server tutorial page's pictures (the banner decoration and the support contact's picture) into
assets/images/cloud_server/, with the shape helpers of make_cloud_server_pictures.py.
Run once after changing a drawing and commit the PNGs:  python3 tools/art/make_tutorial_pictures.py
"""
import sys
import pathlib

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
from make_cloud_server_pictures import (OUT, Canvas, circle, cloud, ellipse, hexc, line, poly, ring,  # noqa: E402
                                        rrect, vgrad)

NAVY = (0x14, 0x21, 0x3D)


def banner():
    # Drawn for the banner's fixed navy; its left edge fades into it, so covering the height never shows a seam.
    w, h = 520, 200
    c = Canvas(w, h)
    for x in range(0, w, 4):
        t = min(1.0, x / 180.0)
        c.fill(rrect(x, 0, x + 4, h, 0), (NAVY[0] + 10 * t, NAVY[1] + 24 * t, NAVY[2] + 50 * t, t))
    for x, y, r in ((150, 30, 2), (230, 160, 2.5), (470, 26, 3), (500, 150, 2), (320, 18, 1.8), (410, 182, 2)):
        c.fill(circle(x, y, r), hexc(0xFFFFFF, 0.55))
    cloud(c, 430, 70, 80, hexc(0xFFFFFF, 0.10))
    # An open guide book.
    c.fill(poly([(250, 150), (330, 132), (330, 62), (250, 80)]), hexc(0x2B4C8C), vgrad(62, 150, (90, 140, 230),
                                                                                         (50, 80, 170)))
    c.fill(poly([(330, 132), (410, 150), (410, 80), (330, 62)]), hexc(0x2B4C8C), vgrad(62, 150, (120, 170, 250),
                                                                                         (60, 100, 200)))
    c.fill(line(330, 62, 330, 132, 2), hexc(0x0B1530, 0.6))
    for k in range(4):
        y = 92 + k * 12
        c.fill(line(266, y + 6, 316, y - 4, 3), hexc(0xDDE8FF, 0.85))
        c.fill(line(344, y - 4, 394, y + 6, 3), hexc(0xDDE8FF, 0.85))
    # A small server stack beside it, with its lights on.
    for k in range(3):
        y = 96 + k * 22
        c.fill(rrect(430, y, 490, y + 18, 4), hexc(0x22D3EE), vgrad(y, y + 18, (40, 200, 230), (20, 130, 170)))
        c.fill(rrect(438, y + 7, 462, y + 11, 2), hexc(0xE6FBFF, 0.9))
        c.fill(circle(476, y + 9, 2.5), hexc(0x5CF2B0))
        c.fill(circle(483, y + 9, 2.5), hexc(0xFFD166))
    c.fill(line(240, 176, 500, 176, 2), hexc(0xFFFFFF, 0.3))
    c.fill(ring(200, 60, 16, 20), hexc(0x22D3EE, 0.5))
    c.save("banner_bg.png")


def support():
    # A round portrait of a support agent with a headset.
    c = Canvas(96, 96)
    c.fill(circle(48, 48, 48), hexc(0x3B82F6), vgrad(0, 96, (96, 165, 250), (37, 99, 235)))
    c.fill(ellipse(48, 92, 30, 24), hexc(0xF1F5F9))
    c.fill(circle(48, 42, 18), hexc(0xFDE2C8))
    c.fill(poly([(30, 40), (34, 24), (48, 20), (62, 24), (66, 40), (58, 30), (38, 30)]), hexc(0x334155))
    c.fill(ring(48, 42, 21, 25, 0, 180), hexc(0x1E293B))
    c.fill(rrect(21, 38, 29, 52, 3), hexc(0x1E293B))
    c.fill(rrect(67, 38, 75, 52, 3), hexc(0x1E293B))
    c.fill(line(70, 52, 56, 60, 3), hexc(0x1E293B))
    c.fill(circle(55, 60, 3), hexc(0x1E293B))
    c.fill(circle(42, 43, 1.8), hexc(0x1E293B))
    c.fill(circle(54, 43, 1.8), hexc(0x1E293B))
    c.fill(ring(48, 46, 6, 7.5, 200, 340), hexc(0xB45309))
    c.save("customer_service.png")


if __name__ == "__main__":
    OUT.mkdir(parents=True, exist_ok=True)
    banner()
    support()
