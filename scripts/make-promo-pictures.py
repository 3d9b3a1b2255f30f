#!/usr/bin/env python3
# Draws the demo set's pictures: flat shapes in each app's colours, written as small PNG files.
import struct, zlib, math, sys

def png(path, w, h, pixel):
    rows = bytearray()
    for y in range(h):
        rows.append(0)
        for x in range(w):
            rows.extend(pixel(x, y))
    def chunk(tag, data):
        c = struct.pack('>I', len(data)) + tag + data
        return c + struct.pack('>I', zlib.crc32(tag + data) & 0xffffffff)
    out = b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, 8, 2, 0, 0, 0))
    out += chunk(b'IDAT', zlib.compress(bytes(rows), 9)) + chunk(b'IEND', b'')
    open(path, "wb").write(out)

apps = {
    'skyhop': ((70, 150, 220), (250, 250, 245), (255, 196, 60)),
    'pebble': ((60, 150, 90), (235, 225, 200), (120, 110, 100)),
    'lantern': ((40, 30, 70), (250, 170, 60), (240, 90, 60)),
}

def design(bg, fg, accent, w, h):
    cx, cy, r = w * 0.22, h * 0.5, min(w, h) * 0.32
    def pixel(x, y):
        if (x - cx) ** 2 + (y - cy) ** 2 < r * r:
            return accent
        band = int((y / h) * 6)
        if x > w * 0.42 and x < w * 0.92 and band in (2, 3):
            return fg
        if y > h * 0.86:
            return tuple(int(c * 0.7) for c in bg)
        return bg
    return pixel

for name, (bg, fg, accent) in apps.items():
    for suffix, (w, h) in {'banner': (320, 50), 'banner_wide': (728, 90), 'square': (256, 256),
                           'full': (360, 640)}.items():
        png(f'{name}_{suffix}.png', w, h, design(bg, fg, accent, w, h))
