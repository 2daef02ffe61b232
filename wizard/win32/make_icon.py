#!/usr/bin/env python3
"""Draws the stub's application icon and writes it as a Windows .ico file.

Usage: make_icon.py OUTPUT.ico

The icon is the installer motif of the wizard's pictures: an open box with an
arrow going into it. It is rasterised here, with anti-aliased edges, at 16,
32, 48 and 256 pixels, using the standard library only, so the repository
holds no binary image. Every size is a PNG image (Windows reads those in icons
since Vista): a quarter of the 32-bit bitmaps' bytes, in every installer.
"""

import math
import struct
import sys
import zlib

SIZES = (16, 32, 48, 256)
SUBROWS = 4  # vertical samples per pixel row; horizontal coverage is exact

# The motif in its own units: 0..104 across, 0..120 down (as in pictures.cpp).
MOTIF_WIDTH = 104
MOTIF_HEIGHT = 120
EDGE = (58, 86, 140)


def polygon_coverage(points, width, height):
    """Coverage (0..1) of each pixel by the polygon `points` (pixel units)."""
    coverage = {}
    ys = [p[1] for p in points]
    top = max(0, int(math.floor(min(ys))))
    bottom = min(height, int(math.ceil(max(ys))))
    edges = list(zip(points, points[1:] + points[:1]))
    for row in range(top, bottom):
        for sub in range(SUBROWS):
            y = row + (sub + 0.5) / SUBROWS
            xs = sorted(
                x0 + (y - y0) * (x1 - x0) / (y1 - y0)
                for (x0, y0), (x1, y1) in edges
                if (y0 <= y < y1) or (y1 <= y < y0)
            )
            for left, right in zip(xs[0::2], xs[1::2]):
                left, right = max(left, 0.0), min(right, float(width))
                for column in range(int(left), min(width, int(math.ceil(right)))):
                    part = min(right, column + 1) - max(left, column)
                    if part > 0:
                        key = (column, row)
                        coverage[key] = coverage.get(key, 0.0) + part / SUBROWS
    return coverage


def union(*maps):
    result = {}
    for coverage in maps:
        for key, value in coverage.items():
            result[key] = max(result.get(key, 0.0), value)
    return result


def ellipse(cx, cy, rx, ry, steps=48):
    return [(cx + rx * math.cos(2 * math.pi * i / steps), cy + ry * math.sin(2 * math.pi * i / steps)) for i in range(steps)]


def stroke(points, width, pixel_width, pixel_height):
    """Coverage of a line through `points`, `width` pixels wide, round joins."""
    half = width / 2
    parts = []
    for (x0, y0), (x1, y1) in zip(points, points[1:]):
        length = math.hypot(x1 - x0, y1 - y0) or 1.0
        nx, ny = -(y1 - y0) / length * half, (x1 - x0) / length * half
        quad = [(x0 + nx, y0 + ny), (x1 + nx, y1 + ny), (x1 - nx, y1 - ny), (x0 - nx, y0 - ny)]
        parts.append(polygon_coverage(quad, pixel_width, pixel_height))
    for x, y in points:
        parts.append(polygon_coverage(ellipse(x, y, half, half, 16), pixel_width, pixel_height))
    return union(*parts)


class Image:
    def __init__(self, size):
        self.size = size
        self.pixels = [[0.0, 0.0, 0.0, 0.0] for _ in range(size * size)]  # premultiplied RGBA

    def paint(self, coverage, colour_at):
        """Composites `coverage` over the image; colour_at(y) gives RGB for pixel row y."""
        for (x, y), amount in coverage.items():
            alpha = min(1.0, amount)
            r, g, b = colour_at(y + 0.5)
            pixel = self.pixels[y * self.size + x]
            keep = 1.0 - alpha
            pixel[0] = r / 255 * alpha + pixel[0] * keep
            pixel[1] = g / 255 * alpha + pixel[1] * keep
            pixel[2] = b / 255 * alpha + pixel[2] * keep
            pixel[3] = alpha + pixel[3] * keep

    def rgba_rows(self):
        """Rows top-down of straight (not premultiplied) 8-bit RGBA."""
        rows = []
        for y in range(self.size):
            row = []
            for x in range(self.size):
                r, g, b, a = self.pixels[y * self.size + x]
                if a > 0:
                    r, g, b = r / a, g / a, b / a
                row.append(tuple(max(0, min(255, round(v * 255))) for v in (r, g, b, a)))
            rows.append(row)
        return rows


def ramp(y0, top, y1, bottom):
    def colour_at(y):
        t = 0.0 if y1 == y0 else max(0.0, min(1.0, (y - y0) / (y1 - y0)))
        return tuple(a + (b - a) * t for a, b in zip(top, bottom))
    return colour_at


def draw_motif(size):
    image = Image(size)
    scale = size * 0.94 / MOTIF_HEIGHT
    ox = (size - MOTIF_WIDTH * scale) / 2
    oy = (size - MOTIF_HEIGHT * scale) / 2

    def at(x, y):
        return (ox + x * scale, oy + y * scale)

    def y_of(y):
        return oy + y * scale

    def fill(points, colour_at):
        image.paint(polygon_coverage([at(*p) for p in points], size, size), colour_at)

    def line(points, width=0.9):
        pixels = max(width * scale, 0.6)
        image.paint(stroke([at(*p) for p in points], pixels, size, size), lambda _y: EDGE)

    fill([(10, 62), (52, 42), (42, 20), (0, 40)], ramp(y_of(20), (226, 234, 247), y_of(62), (196, 211, 236)))
    fill([(52, 42), (94, 62), (104, 40), (62, 20)], ramp(y_of(20), (206, 219, 240), y_of(62), (170, 190, 224)))
    line([(0, 40), (10, 62), (52, 42), (42, 20), (0, 40)])
    line([(62, 20), (52, 42), (94, 62), (104, 40), (62, 20)])
    fill([(10, 62), (52, 42), (94, 62), (52, 82)], ramp(y_of(42), (22, 42, 82), y_of(82), (50, 82, 138)))

    arrow = [(44, 0), (60, 0), (60, 34), (74, 34), (52, 66), (30, 34), (44, 34)]
    fill(arrow, ramp(y_of(0), (255, 210, 80), y_of(70), (238, 128, 0)))
    image.paint(stroke([at(*p) for p in arrow + arrow[:1]], max(0.9 * scale, 0.6), size, size), lambda _y: (176, 92, 0))

    fill([(10, 62), (52, 82), (52, 120), (10, 100)], ramp(y_of(62), (240, 245, 252), y_of(120), (198, 212, 236)))
    fill([(52, 82), (94, 62), (94, 100), (52, 120)], ramp(y_of(62), (160, 184, 222), y_of(120), (118, 146, 196)))
    line([(10, 62), (52, 82), (94, 62), (94, 100), (52, 120), (10, 100), (10, 62)])
    line([(52, 82), (52, 120)])
    return image


def png_entry(image):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    size = image.size
    raw = b"".join(b"\x00" + bytes(v for pixel in row for v in pixel) for row in image.rgba_rows())
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def icon_file(images):
    entries = [png_entry(image) for image in images]
    directory = struct.pack("<HHH", 0, 1, len(images))
    offset = len(directory) + 16 * len(images)
    for image, data in zip(images, entries):
        dimension = 0 if image.size >= 256 else image.size
        directory += struct.pack("<BBBBHHII", dimension, dimension, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    return directory + b"".join(entries)


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: make_icon.py OUTPUT.ico")
    with open(sys.argv[1], "wb") as output:
        output.write(icon_file([draw_motif(size) for size in SIZES]))


if __name__ == "__main__":
    main()
