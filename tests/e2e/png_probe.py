"""What the end-to-end tests look for in the game's screenshots.

Reads the 8-bit RGB and RGBA PNG files the game writes (standard library only: the test
machines have no imaging package) and answers questions about rectangles of pixels, given
in window pixels from the top-left corner: how many pixels of a kind, and their mean colour.
"""
import struct
import zlib


class Picture:
    def __init__(self, path):
        data = open(path, "rb").read()
        if data[:8] != b"\x89PNG\r\n\x1a\n":
            raise ValueError(f"{path}: not a PNG file")
        pos, idat, header = 8, b"", None
        while pos < len(data):
            length, kind = struct.unpack(">I4s", data[pos:pos + 8])
            body = data[pos + 8:pos + 8 + length]
            if kind == b"IHDR":
                header = struct.unpack(">IIBBBBB", body)
            elif kind == b"IDAT":
                idat += body
            pos += 12 + length
        self.width, self.height, depth, colour_type = header[0], header[1], header[2], header[3]
        channels = {2: 3, 6: 4}.get(colour_type)
        if depth != 8 or channels is None or header[6] != 0:
            raise ValueError(f"{path}: unexpected pixel format (depth {depth}, colour type {colour_type})")
        self.rows = _unfilter(zlib.decompress(idat), self.width, self.height, channels)

    def pixel(self, x, y):
        row = self.rows[y]
        return row[3 * x], row[3 * x + 1], row[3 * x + 2]

    def pixels(self, box):
        """Every (r, g, b) in box = (left, top, right, bottom), right and bottom excluded."""
        left, top, right, bottom = _clip(box, self.width, self.height)
        for y in range(top, bottom):
            row = self.rows[y]
            for x in range(left, right):
                yield row[3 * x], row[3 * x + 1], row[3 * x + 2]

    def share(self, box, test):
        """The share (0 to 1) of the pixels in box for which test(r, g, b) holds."""
        total = hits = 0
        for r, g, b in self.pixels(box):
            total += 1
            hits += bool(test(r, g, b))
        return hits / total if total else 0.0

    def count(self, box, test):
        return sum(1 for r, g, b in self.pixels(box) if test(r, g, b))

    def mean(self, box):
        n, sums = 0, [0, 0, 0]
        for p in self.pixels(box):
            n += 1
            for i in range(3):
                sums[i] += p[i]
        return tuple(s / n for s in sums) if n else (0.0, 0.0, 0.0)

    def brightness(self, box):
        return sum(self.mean(box)) / 3


def _clip(box, width, height):
    left, top, right, bottom = (int(v) for v in box)
    return max(0, left), max(0, top), min(width, right), min(height, bottom)


def _unfilter(raw, width, height, channels):
    stride = width * channels
    previous = bytearray(stride)
    rows = []
    for y in range(height):
        start = y * (stride + 1)
        kind = raw[start]
        row = bytearray(raw[start + 1:start + 1 + stride])
        if kind == 1:
            for i in range(channels, stride):
                row[i] = (row[i] + row[i - channels]) & 255
        elif kind == 2:
            row = bytearray((a + b) & 255 for a, b in zip(row, previous))
        elif kind == 3:
            for i in range(stride):
                left = row[i - channels] if i >= channels else 0
                row[i] = (row[i] + ((left + previous[i]) >> 1)) & 255
        elif kind == 4:
            for i in range(stride):
                if i >= channels:
                    left, up_left = row[i - channels], previous[i - channels]
                else:
                    left = up_left = 0
                up = previous[i]
                p = left + up - up_left
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - up_left)
                row[i] = (row[i] + (left if pa <= pb and pa <= pc else (up if pb <= pc else up_left))) & 255
        previous = row
        if channels == 4:
            rgb = bytearray(width * 3)
            rgb[0::3], rgb[1::3], rgb[2::3] = row[0::4], row[1::4], row[2::4]
            rows.append(bytes(rgb))
        else:
            rows.append(bytes(row))
    return rows


# Kinds of pixel the checks look for.
def blueish(r, g, b):
    """The menus' blue: blue well above red and green."""
    return b > 120 and b > r + 50 and b > g + 50


def yellow(r, g, b):
    """The wagon's body."""
    return r > 150 and g > 150 and b < 90 and abs(r - g) < 70


def white(r, g, b):
    return r > 225 and g > 225 and b > 225


def control(r, g, b):
    """The buttons' sky blue and the labels' text: green well above red, blue above green. The
    sky and the forms' blue have red equal to green, so this colour is the controls' own."""
    return g > r + 30 and b > g + 15
