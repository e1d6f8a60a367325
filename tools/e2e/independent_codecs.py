"""Reads texture packages without any of the program's code, for the checks
that must not trust it: the FSH container and RefPack streams as public
descriptions of the formats lay them out, and the pixels as Pillow decodes
them (DXT blocks wrapped in a DDS header, the uncompressed formats through
Pillow's raw decoders)."""
import io
import math
import struct
import sys

try:
    from PIL import Image
except ImportError:  # Debian's python3-pil serves /usr/bin/python3
    sys.exit("Pillow is missing: apt-get install python3-pil, and run this with /usr/bin/python3")

DXT1, DXT3, DXT5 = 0x60, 0x61, 0x62
FOURCC = {DXT1: b"DXT1", DXT3: b"DXT3", DXT5: b"DXT5"}
# Format code -> (bytes per pixel, Pillow's image mode and raw decoder).
RAW_FORMATS = {
    0x7D: (4, "RGBA", "BGRA"),      # A8R8G8B8
    0x7F: (3, "RGB", "BGR"),        # R8G8B8
    0x78: (2, "RGB", "BGR;16"),     # R5G6B5
    0x7E: (2, "RGBA", "BGRA;15"),   # A1R5G5B5
    0x6D: (2, "RGBA", "RGBA;4B"),   # A4R4G4B4, blue in the low nibble
}


def refpack_decompress(data):
    """A whole RefPack stream: 10 FB, the size (24-bit big-endian), commands."""
    if data[:2] != b"\x10\xfb":
        raise ValueError("not a RefPack stream")
    size = (data[2] << 16) | (data[3] << 8) | data[4]
    out = bytearray()
    i = 5
    while True:
        b0 = data[i]
        if b0 < 0x80:
            b1 = data[i + 1]; i += 2
            plain, length, offset = b0 & 3, ((b0 & 0x1C) >> 2) + 3, ((b0 & 0x60) << 3) + b1 + 1
        elif b0 < 0xC0:
            b1, b2 = data[i + 1], data[i + 2]; i += 3
            plain, length, offset = b1 >> 6, (b0 & 0x3F) + 4, ((b1 & 0x3F) << 8) + b2 + 1
        elif b0 < 0xE0:
            b1, b2, b3 = data[i + 1], data[i + 2], data[i + 3]; i += 4
            plain, length, offset = b0 & 3, ((b0 & 0x0C) << 6) + b3 + 5, ((b0 & 0x10) << 12) + (b1 << 8) + b2 + 1
        elif b0 < 0xFC:
            n = ((b0 & 0x1F) + 1) * 4
            out += data[i + 1:i + 1 + n]; i += 1 + n
            continue
        else:
            out += data[i + 1:i + 1 + (b0 & 3)]
            break
        out += data[i:i + plain]; i += plain
        for _ in range(length):
            out.append(out[-offset])
    if len(out) != size:
        raise ValueError("stream gives %d bytes, header says %d" % (len(out), size))
    return bytes(out)


def fsh_texture(package, name):
    """(format code, width, height, pixel data of the full-size picture) of
    the texture `name` of an FSH package: "SHPI", size, count, tag, then a
    directory of names and offsets; each entry a 16-byte header (format code
    in the low 7 bits, width and height at +4 and +6) and its pixels."""
    if package[:4] != b"SHPI":
        raise ValueError("not an FSH package")
    count, = struct.unpack_from("<I", package, 8)
    for k in range(count):
        entry_name, offset = struct.unpack_from("<4sI", package, 16 + 8 * k)
        if entry_name == name.encode():
            code = package[offset] & 0x7F
            width, height = struct.unpack_from("<HH", package, offset + 4)
            if code in FOURCC:
                size = ((width + 3) // 4) * ((height + 3) // 4) * (8 if code == DXT1 else 16)
            else:
                size = width * height * RAW_FORMATS[code][0]
            return code, width, height, package[offset + 16:offset + 16 + size]
    raise KeyError("no texture named %s" % name)


def decode(code, width, height, pixels):
    """The picture (RGBA) as Pillow decodes the pixel data."""
    if code in FOURCC:
        # A DDS header: size 124, flags caps|height|width|pixel format|linear
        # size, the sizes, then a pixel format of 32 bytes naming the FourCC.
        header = struct.pack("<4s7I44x", b"DDS ", 124, 0x81007, height, width, len(pixels), 0, 0)
        header += struct.pack("<2I4s5I", 32, 4, FOURCC[code], 0, 0, 0, 0, 0)
        header += struct.pack("<5I", 0x1000, 0, 0, 0, 0)
        return Image.open(io.BytesIO(header + pixels)).convert("RGBA")
    _, mode, raw = RAW_FORMATS[code]
    picture = Image.frombytes(mode, (width, height), bytes(pixels), "raw", raw).convert("RGBA")
    if raw == "RGBA;4B":  # that decoder takes red from the low nibble
        r, g, b, a = picture.split()
        picture = Image.merge("RGBA", (b, g, r, a))
    return picture


def psnr(a, b, channels=3):
    """Peak signal-to-noise ratio in dB over the first `channels` channels."""
    pa, pb = a.convert("RGBA").tobytes(), b.convert("RGBA").tobytes()
    if len(pa) != len(pb):
        raise ValueError("pictures of different sizes")
    total = sum((pa[i] - pb[i]) ** 2 for i in range(len(pa)) if i % 4 < channels)
    mse = total / (len(pa) // 4 * channels)
    return 99.0 if mse == 0 else 10 * math.log10(255 * 255 / mse)
