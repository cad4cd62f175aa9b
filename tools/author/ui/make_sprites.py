#!/usr/bin/env python3
"""Writes the screens' pictograms to assets/Resources/Sprites/ as PNG files (no image
library needed): the settings gear and the shop bag for each language folder, and the
sound and vibration switch states. Shapes are signed-distance tests, 4x4 supersampled."""
import math
import pathlib
import struct
import zlib

ROOT = pathlib.Path(__file__).resolve().parents[3] / "assets/Resources/Sprites"
SIZE = 128


def write_png(path, size, pixel):
    rows = []
    for y in range(size):
        row = bytearray([0])
        for x in range(size):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(4):
                for sx in range(4):
                    u = (x + (sx + 0.5) / 4) / size * 2 - 1
                    v = 1 - (y + (sy + 0.5) / 4) / size * 2
                    r, g, b, a = pixel(u, v)
                    acc[0] += r * a
                    acc[1] += g * a
                    acc[2] += b * a
                    acc[3] += a
            a = acc[3] / 16
            if a > 0:
                row += bytes([round(acc[0] / acc[3]), round(acc[1] / acc[3]), round(acc[2] / acc[3]), round(a * 255)])
            else:
                row += bytes(4)
        rows.append(bytes(row))
    raw = b"".join(rows)

    def chunk(tag, data):
        return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_bytes(png)


WHITE = (255, 255, 255, 1)
CLEAR = (0, 0, 0, 0)


def disc(u, v, r):
    return u * u + v * v <= r * r


def gear(u, v):
    r = math.hypot(u, v)
    ang = math.atan2(v, u)
    teeth = 0.74 + 0.14 * (1 if math.cos(ang * 8) > 0.2 else 0)
    if r <= teeth and r >= 0.3:
        return WHITE
    return CLEAR


def bag(u, v):
    body = -0.62 <= u <= 0.62 and -0.75 <= v <= 0.3
    handle = 0.28 <= math.hypot(u, v - 0.3) <= 0.4 and v >= 0.3
    return WHITE if body or handle else CLEAR


def speaker(on):
    def f(u, v):
        box = -0.7 <= u <= -0.35 and -0.25 <= v <= 0.25
        cone = -0.35 <= u <= 0.05 and abs(v) <= 0.25 + (u + 0.35) * 1.1
        shape = box or cone
        if on:
            for rad in (0.35, 0.6):
                d = math.hypot(u - 0.05, v)
                if abs(d - rad) <= 0.06 and u > 0.1 and abs(v) < (u - 0.05) * 1.2:
                    shape = True
        elif abs((u - 0.45) - v) <= 0.09 and abs(u - 0.45) <= 0.3 or abs((u - 0.45) + v) <= 0.09 and abs(u - 0.45) <= 0.3:
            shape = True
        return WHITE if shape else CLEAR
    return f


def vibration(on):
    def f(u, v):
        phone = -0.28 <= u <= 0.28 and -0.6 <= v <= 0.6 and not (-0.18 <= u <= 0.18 and -0.42 <= v <= 0.48)
        shape = phone
        if on:
            for side in (-1, 1):
                x = u * side
                if 0.4 <= x <= 0.5 and abs(v) <= 0.35 or 0.6 <= x <= 0.7 and abs(v) <= 0.22:
                    shape = True
        elif abs(u - v) <= 0.07 and abs(u) <= 0.75:
            shape = True
        return WHITE if shape else CLEAR
    return f


GREEN = (60, 196, 90, 1)
GRAY = (154, 163, 181, 1)


def dot(color):
    def f(u, v):
        r = math.hypot(u, v)
        if r <= 0.78:
            return color
        return WHITE if r <= 0.95 else CLEAR
    return f


def bar(color):
    def f(u, v):
        return color if abs(v) <= 0.8 else CLEAR
    return f


YELLOW = (255, 208, 64, 1)
INK = (70, 45, 20, 1)


def smiley(kind):
    """A round face: 0 grin, 1 wink, 2 tongue out, 3 shades."""
    def f(u, v):
        r = math.hypot(u, v)
        if r > 0.95:
            return CLEAR
        if r > 0.88:
            return INK
        for side in (-1, 1):
            ex, ey = side * 0.33, 0.28
            if kind == 3:
                if abs(v - 0.26) <= 0.13 and abs(u - ex) <= 0.25 or abs(v - 0.3) <= 0.03 and abs(u) <= 0.1:
                    return INK
            elif kind == 1 and side == 1:
                if abs(v - ey) <= 0.04 and abs(u - ex) <= 0.14:
                    return INK
            elif math.hypot(u - ex, v - ey) <= 0.11:
                return INK
        d = math.hypot(u, v + 0.05)
        if v < -0.05 and abs(d - 0.5) <= 0.06:
            return INK
        if kind == 2 and math.hypot(u - 0.12, v + 0.62) <= 0.15 and v < -0.5:
            return (235, 90, 110, 1)
        return YELLOW
    return f


def main():
    for lang in ("cn", "en"):
        write_png(ROOT / lang / "Setting.png", SIZE, gear)
        write_png(ROOT / lang / "Shop.png", SIZE, bag)
    write_png(ROOT / "Settings/SoundOn.png", SIZE, speaker(True))
    write_png(ROOT / "Settings/SoundOff.png", SIZE, speaker(False))
    write_png(ROOT / "Settings/VibrationOn.png", SIZE, vibration(True))
    write_png(ROOT / "Settings/VibrationOff.png", SIZE, vibration(False))
    # The level strip of the in-game canvas and the kill text's smileys.
    write_png(ROOT / "Level/Green.png", 64, dot(GREEN))
    write_png(ROOT / "Level/Gray.png", 64, dot(GRAY))
    write_png(ROOT / "Level/BarGreen.png", 32, bar(GREEN))
    write_png(ROOT / "Level/BarGray.png", 32, bar(GRAY))
    for k in range(4):
        write_png(ROOT / f"Emojis/Smiley{k}.png", SIZE, smiley(k))


if __name__ == "__main__":
    main()
