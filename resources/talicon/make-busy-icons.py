#!/usr/bin/env python3
"""Draws the busy pictures shipped with the browser (spinner.gif, dots.gif).

Run from this folder; it needs nothing beyond Python. The pictures are
uncompressed GIFs: every code is a literal, with a clear code often enough
that the code width never grows.
"""
import math
import struct

SIZE = 32
# Index 0 is transparent; 1-8 run from light grey to the accent blue.
PALETTE = [(255, 255, 255)] + [
    (int(208 - 180 * t), int(212 - 120 * t), int(220 - 20 * t)) for t in (i / 7 for i in range(8))
] + [(0, 0, 0)] * 7


def disc(pixels, cx, cy, r, colour):
    for y in range(SIZE):
        for x in range(SIZE):
            if (x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2 <= r * r:
                pixels[y * SIZE + x] = colour


def spinner_frames():
    frames = []
    for step in range(8):
        pixels = [0] * (SIZE * SIZE)
        for dot in range(8):
            angle = 2 * math.pi * dot / 8 - math.pi / 2
            age = (step - dot) % 8
            disc(pixels, 16 + 11 * math.cos(angle), 16 + 11 * math.sin(angle), 3.2, 8 - age)
        frames.append(pixels)
    return frames


def dots_frames():
    frames = []
    for step in range(6):
        pixels = [0] * (SIZE * SIZE)
        for dot in range(3):
            lift = max(0.0, math.sin(math.pi * (step - dot) / 3)) if 0 <= step - dot < 3 else 0.0
            disc(pixels, 7 + 9 * dot, 19 - 7 * lift, 3.5, 4 + int(4 * lift))
        frames.append(pixels)
    return frames


def lzw_literals(pixels, min_size=4):
    clear, end, width = 1 << min_size, (1 << min_size) + 1, min_size + 1
    codes = []
    for i, p in enumerate(pixels):
        if i % 12 == 0:
            codes.append(clear)
        codes.append(p)
    codes.append(end)
    data, acc, bits = bytearray(), 0, 0
    for code in codes:
        acc |= code << bits
        bits += width
        while bits >= 8:
            data.append(acc & 0xFF)
            acc >>= 8
            bits -= 8
    if bits:
        data.append(acc)
    blocks = bytearray([min_size])
    for i in range(0, len(data), 255):
        chunk = data[i:i + 255]
        blocks += bytes([len(chunk)]) + chunk
    return blocks + b"\x00"


def write_gif(path, frames, delay):
    out = bytearray(b"GIF89a")
    out += struct.pack("<HHBBB", SIZE, SIZE, 0xF3, 0, 0)
    for colour in PALETTE:
        out += bytes(colour)
    out += b"\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00"
    for pixels in frames:
        out += struct.pack("<BBBBHBB", 0x21, 0xF9, 4, 0x09, delay, 0, 0)
        out += struct.pack("<BHHHHB", 0x2C, 0, 0, SIZE, SIZE, 0)
        out += lzw_literals(pixels)
    out += b"\x3B"
    with open(path, "wb") as f:
        f.write(out)


write_gif("spinner.gif", spinner_frames(), 10)
write_gif("dots.gif", dots_frames(), 12)
