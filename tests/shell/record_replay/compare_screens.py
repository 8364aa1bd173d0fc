#!/usr/bin/env python3
"""Compares a window's last screen with its headless replay's.

compare_screens.py WINDOW.xwd REPLAY.png [--differ]

The window (an xwd dump of its 24-bit X window) and the headless canvas (a PNG of the reference
canvas, larger by a whole factor) are drawn by different renderers at different sizes, so they
cannot be equal byte for byte: the replay is scaled down by averaging blocks of pixels, and the
screens count as the same when few pixels are far apart. With --differ they must not be the same
(the check itself must be able to tell two screens apart).
"""
import struct
import sys
import zlib


def read_xwd(path):
    data = open(path, "rb").read()
    h = struct.unpack(">25I", data[:100])
    header_size, width, height = h[0], h[4], h[5]
    byte_order, bits_per_pixel, bytes_per_line, ncolors = h[7], h[11], h[12], h[19]
    if bits_per_pixel != 32:
        sys.exit(f"FAIL: {path}: {bits_per_pixel} bits a pixel, expected 32")
    red, green, blue = h[14], h[15], h[16]
    shift = lambda mask: (mask & -mask).bit_length() - 1
    shifts = (shift(red), shift(green), shift(blue))
    order = "little" if byte_order == 0 else "big"
    start = header_size + ncolors * 12
    pixels = []
    for y in range(height):
        line = data[start + y * bytes_per_line:start + y * bytes_per_line + width * 4]
        row = []
        for x in range(width):
            v = int.from_bytes(line[x * 4:x * 4 + 4], order)
            row.append(tuple((v >> s) & 255 for s in shifts))
        pixels.append(row)
    return width, height, pixels


def read_png(path):
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        sys.exit(f"FAIL: {path} is not a PNG")
    pos, idat, width, height, channels = 8, b"", 0, 0, 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            channels = {2: 3, 6: 4}.get(colour, 0)
            if depth != 8 or not channels or interlace:
                sys.exit(f"FAIL: {path}: only 8-bit RGB or RGBA PNGs without interlacing are read here")
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw, stride, rows, prev = zlib.decompress(idat), width * channels, [], bytearray(width * channels)
    for y in range(height):
        f, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b, c = prev[i], prev[i - channels] if i >= channels else 0
            if f == 1:
                line[i] = (line[i] + a) & 255
            elif f == 2:
                line[i] = (line[i] + b) & 255
            elif f == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append([tuple(line[x * channels:x * channels + 3]) for x in range(width)])
        prev = line
    return width, height, rows


def main():
    ww, wh, window = read_xwd(sys.argv[1])
    rw, rh, replay = read_png(sys.argv[2])
    k = rw // ww
    if k < 1 or rw != ww * k or rh != wh * k:
        sys.exit(f"FAIL: the window is {ww} x {wh}, the replay {rw} x {rh}: not a whole factor apart")
    far = 0
    for y in range(wh):
        for x in range(ww):
            block = [replay[y * k + j][x * k + i] for j in range(k) for i in range(k)]
            mean = [sum(p[c] for p in block) / len(block) for c in range(3)]
            if max(abs(mean[c] - window[y][x][c]) for c in range(3)) > 40:
                far += 1
    share = far / (ww * wh)
    same = share < 0.02
    verdict = f"{100 * share:.2f}% of the pixels are far apart"
    if "--differ" in sys.argv[3:]:
        if same:
            sys.exit(f"FAIL: two different screens look the same ({verdict})")
        print(f"ok   another screen is told apart ({verdict})")
    elif not same:
        sys.exit(f"FAIL: the replay's last screen is not the window's ({verdict})")
    else:
        print(f"ok   the replay's last screen is the window's ({verdict})")


main()
