#!/usr/bin/env python3
"""Writes the seed corpora of the fuzz targets: fuzz/corpus/<target>/.

Pictures come from Debian's image tools (ImageMagick's convert, cjpeg/jpegtran/wrjpgcom from
libjpeg-turbo-progs) and, for the BMP header variants those tools do not write, from the small
writer below. A picture's file name tells what the reader must do with it, and
tests/platform/picture_test.cpp holds the reader to it:
  <what>-<W>x<H>.<ext>  a valid picture that loads as W x H pixels;
  refused-<what>.<ext>  a file the reader must refuse;
  regress-<what>        an input kept for replay only: the reproducer of a fault once found.

The other targets get inputs in their own byte layouts (see each fuzz/<target>.cpp).

Usage: tools/make-fuzz-seeds.py [TARGET...]   (from anywhere; installs the tools it needs; with
targets named, writes only their seeds)
Every file of a target's folder is written anew except the reproducers (regress-*), which are
added by hand with the fix of their fault. The output is the same on every run.
"""
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CORPUS = os.path.join(ROOT, "fuzz", "corpus")
TMP = tempfile.mkdtemp(prefix="zyl-seeds-")


def run(*args, stdin=None):
    return subprocess.run(args, check=True, input=stdin, stdout=subprocess.PIPE).stdout


def tmp(name):
    return os.path.join(TMP, name)


class Corpus:
    """One target's folder; files written here in this run, others left as they are."""

    def __init__(self, target):
        self.dir = os.path.join(CORPUS, target)
        os.makedirs(self.dir, exist_ok=True)
        for name in os.listdir(self.dir):
            if not name.startswith("regress-"):
                os.remove(os.path.join(self.dir, name))
        self.names = set()

    def put(self, name, data):
        assert name not in self.names, name
        self.names.add(name)
        with open(os.path.join(self.dir, name), "wb") as f:
            f.write(data)


# ---- pictures -----------------------------------------------------------------------------------

def base_ppm(w, h, name=None):
    """A colourful test picture: gradients, a diagonal band and a few hard edges."""
    px = bytearray()
    for y in range(h):
        for x in range(w):
            r = x * 255 // max(w - 1, 1)
            g = y * 255 // max(h - 1, 1)
            b = 255 if abs(x - y) < max(w, h) // 6 else (x * 7 + y * 13) % 256
            if (x // 4 + y // 4) % 5 == 0:
                r, g = g, 255 - r
            px += bytes((r, g, b))
    path = tmp(name or f"base-{w}x{h}.ppm")
    with open(path, "wb") as f:
        f.write(b"P6 %d %d 255\n" % (w, h) + px)
    return path


def convert(src, *options):
    """ImageMagick without the date and time chunks it would otherwise add (stable output)."""
    out = tmp("convert.out")
    fmt = options[-1]
    run("convert", src, *options[:-1], "-define", "png:exclude-chunks=date,time", "+set", "date:create",
        "+set", "date:modify", f"{fmt}:{out}")
    with open(out, "rb") as f:
        return f.read()


def png_chunks(data):
    assert data[:8] == b"\x89PNG\r\n\x1a\n"
    i, chunks = 8, []
    while i < len(data):
        n, = struct.unpack(">I", data[i:i + 4])
        chunks.append((data[i + 4:i + 8], data[i + 8:i + 8 + n]))
        i += 12 + n
    return chunks


def png_chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))


def png_join(chunks):
    return b"\x89PNG\r\n\x1a\n" + b"".join(png_chunk(k, b) for k, b in chunks)


def png_header(data):
    w, h, depth, ctype, _, _, interlace = struct.unpack(">IIBBBBB", png_chunks(data)[0][1])
    return w, h, depth, ctype, interlace


def png_insert(data, before, extra):
    """Inserts chunks before the first chunk of kind `before`."""
    chunks = png_chunks(data)
    at = next(i for i, (k, _) in enumerate(chunks) if k == before)
    return png_join(chunks[:at] + extra + chunks[at:])


def png_split_idat(data, parts):
    """The image data spread over several IDAT chunks, the first one empty."""
    chunks = png_chunks(data)
    idat = b"".join(b for k, b in chunks if k == b"IDAT")
    step = max(1, len(idat) // parts)
    pieces = [b""] + [idat[i:i + step] for i in range(0, len(idat), step)]
    out, done = [], False
    for k, b in chunks:
        if k != b"IDAT":
            out.append((k, b))
        elif not done:
            out += [(b"IDAT", p) for p in pieces]
            done = True
    return png_join(out)


def make_png(c):
    base = base_ppm(13, 11)
    alpha = ["-alpha", "set", "-channel", "A", "-fx", "0.3+0.7*i/w", "+channel"]
    kinds = {0: ("grey", ["-colorspace", "Gray"]), 2: ("rgb", []), 3: ("palette", []),
             4: ("greyalpha", ["-colorspace", "Gray"] + alpha), 6: ("rgba", alpha)}
    depths = {0: (1, 2, 4, 8, 16), 2: (8, 16), 3: (1, 2, 4, 8), 4: (8, 16), 6: (8, 16)}
    made = {}
    for ctype, (label, opts) in kinds.items():
        for depth in depths[ctype]:
            for interlace in (False, True):
                if interlace and depth not in (1, 8, 16):
                    continue
                extra = ["-colors", str(min(1 << depth, 200)), "+dither"] if ctype == 3 else []
                data = convert(base, *opts, *extra, "-strip", "-interlace", "PNG" if interlace else "None",
                               "-define", f"png:color-type={ctype}", "-define", f"png:bit-depth={depth}",
                               "-depth", str(depth), "PNG")
                assert png_header(data) == (13, 11, depth, ctype, int(interlace)), (label, depth, png_header(data))
                made[(ctype, depth, interlace)] = data
                c.put(f"{label}{depth}{'-interlaced' if interlace else ''}-13x11.png", data)

    # Transparency: a palette with alpha entries, and one transparent colour in grey and RGB.
    data = convert(base, *alpha, "-colors", "16", "+dither", "-strip", "PNG8")
    assert b"tRNS" in [k for k, _ in png_chunks(data)]
    c.put("palette-trns-13x11.png", data)
    c.put("grey8-trns-13x11.png", png_insert(made[(0, 8, False)], b"IDAT", [(b"tRNS", b"\x00\x80")]))
    c.put("grey16-trns-interlaced-13x11.png",
          png_insert(made[(0, 16, True)], b"IDAT", [(b"tRNS", b"\x12\x34")]))
    c.put("rgb8-trns-13x11.png", png_insert(made[(2, 8, False)], b"IDAT", [(b"tRNS", b"\x00\xff\x00\x00\x00\xff")]))

    # Ancillary chunks of every kind libpng knows, an unknown private one, split image data.
    text = [(b"tEXt", b"Comment\x00seed"), (b"zTXt", b"Title\x00\x00" + zlib.compress(b"a zTXt chunk")),
            (b"iTXt", b"Author\x00\x00\x00en\x00Autor\x00text")]
    colour = [(b"gAMA", struct.pack(">I", 45455)),
              (b"cHRM", struct.pack(">8I", 31270, 32900, 64000, 33000, 30000, 60000, 15000, 6000)),
              (b"sBIT", b"\x05\x06\x05"), (b"pHYs", struct.pack(">IIB", 3780, 3780, 1)),
              (b"tIME", struct.pack(">HBBBBB", 2020, 2, 29, 23, 59, 60)), (b"prVt", b"private")]
    rgb = png_insert(made[(2, 8, False)], b"IDAT", colour + [(b"bKGD", b"\x00\x10\x00\x20\x00\x30")] + text)
    c.put("rgb8-ancillary-13x11.png", png_split_idat(rgb, 4))
    srgb = png_insert(made[(6, 16, True)], b"IDAT", [(b"sRGB", b"\x00"), (b"oFFs", struct.pack(">iiB", -5, 7, 0))])
    c.put("rgba16-srgb-interlaced-13x11.png", srgb)
    icc = [(b"iCCP", b"icc\x00\x00" + zlib.compress(b"\x00" * 128))]
    c.put("grey8-iccp-13x11.png", png_insert(made[(0, 8, False)], b"IDAT", icc))
    pal = made[(3, 4, False)]
    entries = len(next(b for k, b in png_chunks(pal) if k == b"PLTE")) // 3
    c.put("palette4-hist-splt-13x11.png",
          png_insert(pal, b"IDAT", [(b"hIST", b"\x00\x01" * entries), (b"bKGD", b"\x02"),
                                    (b"sPLT", b"six\x00\x08" + b"\x10\x20\x30\xff\x00\x01" * 2)]))
    c.put("text-after-image-13x11.png", png_insert(made[(0, 2, False)], b"IEND", text))

    # Extreme sizes: a single pixel, one row, one column (interlace passes left empty), and a
    # moderately large picture.
    for w, h, opts in ((1, 1, []), (1, 1, ["-interlace", "PNG"]), (37, 1, ["-interlace", "PNG"]),
                       (1, 29, ["-colorspace", "Gray", "-depth", "1"]), (3, 3, ["-interlace", "PNG"] + alpha)):
        data = convert(base_ppm(w, h), *opts, "-strip", "PNG")
        c.put(f"small-{png_header(data)[3]}-{'i' if png_header(data)[4] else 'p'}-{w}x{h}.png", data)
    c.put("large-palette-320x200.png", convert(base_ppm(320, 200), "-colors", "64", "+dither", "-strip", "PNG8"))
    c.put("large-rgb-160x120.png", convert(base_ppm(160, 120), "-strip", "-quality", "95", "PNG24"))

    # Refused: cut short inside the image data, a broken checksum of the header, an absurd size.
    good = made[(2, 8, False)]
    c.put("refused-truncated.png", good[:len(good) - 30])
    broken = bytearray(good)
    broken[29] ^= 0xFF  # the IHDR checksum
    c.put("refused-header-crc.png", bytes(broken))
    chunks = png_chunks(good)
    chunks[0] = (b"IHDR", struct.pack(">IIBBBBB", 100000, 100000, 8, 2, 0, 0, 0))
    c.put("refused-too-large.png", png_join(chunks))
    chunks[0] = (b"IHDR", struct.pack(">IIBBBBB", 13, 11, 3, 2, 0, 0, 0))  # RGB of 3 bits
    c.put("refused-bad-depth.png", png_join(chunks))
    # A text chunk that declares nearly 2 GB in a file of a few hundred bytes.
    header = png_join(png_chunks(good)[:1])
    c.put("refused-chunk-past-end.png", header + struct.pack(">I", 0x73524742) + b"iTXt" + good[len(header):])


def cjpeg(src, *options):
    return run("cjpeg", *options, src)


def jpeg_insert(data, segment):
    """A marker segment placed right after SOI."""
    return data[:2] + segment + data[2:]


def jpeg_segment(marker, body):
    return bytes((0xFF, marker)) + struct.pack(">H", len(body) + 2) + body


def make_jpeg(c):
    base = base_ppm(45, 37)
    variants = {
        "baseline420": [], "baseline422": ["-sample", "2x1"], "baseline444": ["-sample", "1x1"],
        "baseline440": ["-sample", "1x2"], "baseline411": ["-sample", "4x1"],
        "progressive420": ["-progressive"], "progressive444": ["-progressive", "-sample", "1x1"],
        "grey": ["-grayscale"], "grey-progressive": ["-grayscale", "-progressive"],
        "rgb": ["-rgb"], "restart-rows": ["-restart", "1"], "restart-blocks": ["-restart", "3B", "-sample", "2x1"],
        "arithmetic": ["-arithmetic"], "arithmetic-progressive": ["-arithmetic", "-progressive"],
        "optimized": ["-optimize"], "quality5": ["-quality", "5"], "quality100": ["-quality", "100"],
        "smoothed-dct-float": ["-smooth", "30", "-dct", "float"],
    }
    for name, opts in variants.items():
        c.put(f"{name}-45x37.jpg", cjpeg(base, *opts))
    plain = cjpeg(base)
    c.put("comment-exif-45x37.jpg",
          jpeg_insert(run("wrjpgcom", "-comment", "a comment", stdin=plain),
                      jpeg_segment(0xE1, b"Exif\x00\x00II*\x00\x08\x00\x00\x00\x00\x00")))
    # -trim drops the partial block column that would become the left edge: 37 becomes 32.
    c.put("transformed-rotated-32x45.jpg", run("jpegtran", "-rotate", "90", "-trim", "-copy", "none", stdin=plain))

    # CMYK: ImageMagick writes Adobe YCCK; with the Adobe transform byte cleared the same file is
    # plain Adobe CMYK.
    ycck = convert(base, "-colorspace", "CMYK", "-strip", "-quality", "80", "JPEG")
    at = ycck.find(b"Adobe") + 11
    assert ycck[at] == 2, "expected an Adobe YCCK file"
    c.put("ycck-45x37.jpg", ycck)
    c.put("cmyk-45x37.jpg", ycck[:at] + b"\x00" + ycck[at + 1:])

    for w, h in ((1, 1), (8, 8), (17, 1), (1, 17)):
        c.put(f"small-{w}x{h}.jpg", cjpeg(base_ppm(w, h), "-quality", "90"))
    c.put("large-320x240.jpg", cjpeg(base_ppm(320, 240), "-quality", "20"))
    c.put("large-progressive-200x150.jpg", cjpeg(base_ppm(200, 150), "-quality", "30", "-progressive"))

    # Refused: cut inside the scan, cut inside the headers, no image data at all.
    c.put("refused-truncated-scan.jpg", plain[:len(plain) * 2 // 3])
    c.put("refused-truncated-progressive.jpg", cjpeg(base, "-progressive")[:300])
    c.put("refused-headers-only.jpg", plain[:plain.find(b"\xff\xda")])
    sof = plain.find(b"\xff\xc0")
    zero = bytearray(plain)
    zero[sof + 5:sof + 7] = b"\x00\x00"  # height 0
    c.put("refused-zero-height.jpg", bytes(zero))


def bmp(w, h, bpp, rows, palette=(), header=40, compression=0, masks=None, top_down=False, colors_used=None,
        planes=1):
    """A BMP file: rows are given top row first as lists of pixel bytes (no padding)."""
    entry = 3 if header == 12 else 4
    pal = b"".join(struct.pack("<I", p)[:entry] for p in palette)
    mask_bytes = struct.pack("<3I", *masks) if masks and header == 40 else b""
    stride = (w * bpp + 31) // 32 * 4
    pixels = b"".join(bytes(r).ljust(stride, b"\x00") for r in (rows if top_down else rows[::-1]))
    off = 14 + header + len(mask_bytes) + len(pal)
    if header == 12:
        info = struct.pack("<IHhHH", 12, w, -h if top_down else h, planes, bpp)
    else:
        info = struct.pack("<IiiHHIIiiII", header, w, -h if top_down else h, planes, bpp, compression, len(pixels),
                           2835, 2835, len(palette) if colors_used is None else colors_used, 0)
        if header > 40:
            tail = struct.pack("<4I", *(masks or (0, 0, 0)), 0) + b"sRGB" + b"\x00" * (header - 40 - 20)
            info += tail[:header - 40]
    return b"BM" + struct.pack("<IHHI", off + len(pixels), 0, 0, off) + info + mask_bytes + pal + pixels


def pattern(w, h, per_pixel):
    """Rows of pixel bytes from the base picture's colours."""
    rows = []
    for y in range(h):
        row = []
        for x in range(w):
            row += per_pixel(x, y)
        rows.append(row)
    return rows


def make_bmp(c):
    bgr = lambda x, y: [(x * 40) % 256, (y * 50) % 256, (x * y * 7) % 256]
    for w in (1, 2, 3, 5, 13):
        c.put(f"rgb24-w{w}-{w}x7.bmp", bmp(w, 7, 24, pattern(w, 7, bgr)))
    c.put("rgb24-topdown-5x4.bmp", bmp(5, 4, 24, pattern(5, 4, bgr), top_down=True))
    c.put("rgb32-3x4.bmp", bmp(3, 4, 32, pattern(3, 4, lambda x, y: bgr(x, y) + [0xFF])))
    c.put("rgb32-topdown-3x4.bmp", bmp(3, 4, 32, pattern(3, 4, lambda x, y: bgr(x, y) + [0]), top_down=True))
    fields = {"8888": (0x00FF0000, 0x0000FF00, 0x000000FF), "101010": (0x3FF00000, 0x000FFC00, 0x000003FF),
              "565": (0xF800, 0x07E0, 0x001F), "odd": (0xF0000001, 0x00030000, 0)}
    for name, masks in fields.items():
        px = pattern(4, 3, lambda x, y: list(struct.pack("<I", (x * 0x1234567 + y * 0x89ABCDE) & 0xFFFFFFFF)))
        c.put(f"bitfields{name}-4x3.bmp", bmp(4, 3, 32, px, compression=3, masks=masks))
    c.put("bitfields-v4-4x3.bmp", bmp(4, 3, 32, pattern(4, 3, lambda x, y: bgr(x, y) + [9]), header=108,
                                      compression=3, masks=(0x00FF0000, 0x0000FF00, 0x000000FF)))
    for size in (2, 16, 200, 256):
        palette = [(i * 0x010305 + 0x102030) & 0xFFFFFF for i in range(size)]
        idx = pattern(7, 5, lambda x, y: [(x * 37 + y * 11) % (size + 3)])  # a few indices past the palette
        c.put(f"palette{size}-7x5.bmp", bmp(7, 5, 8, idx, palette))
    full = [(i * 0x010101) for i in range(256)]
    c.put("palette-implied256-6x3.bmp", bmp(6, 3, 8, pattern(6, 3, lambda x, y: [x * 40 + y]), full, colors_used=0))
    c.put("palette-topdown-6x3.bmp", bmp(6, 3, 8, pattern(6, 3, lambda x, y: [x + y]), full[:8], top_down=True))
    c.put("palette-cut-short-6x3.bmp", bmp(6, 3, 8, pattern(6, 3, lambda x, y: [x]), full[:4], colors_used=300))
    c.put("os2-rgb24-5x3.bmp", bmp(5, 3, 24, pattern(5, 3, bgr), header=12))
    c.put("os2-palette-5x3.bmp", bmp(5, 3, 8, pattern(5, 3, lambda x, y: [x + y]), full[:16], header=12))
    c.put("v5-rgb24-topdown-3x2.bmp", bmp(3, 2, 24, pattern(3, 2, bgr), header=124, top_down=True))

    # ImageMagick's own writers: the plain 40-byte header, the old 12-byte one and the v5 header
    # with an alpha channel.
    base = base_ppm(9, 6)
    c.put("magick-bmp3-9x6.bmp", convert(base, "BMP3"))
    c.put("magick-bmp2-9x6.bmp", convert(base, "BMP2"))
    c.put("magick-palette-9x6.bmp", convert(base, "-colors", "20", "+dither", "-type", "Palette", "-compress", "None", "BMP3"))
    c.put("magick-v5-alpha-9x6.bmp", convert(base, "-alpha", "set", "-channel", "A", "-fx", "0.5", "+channel", "BMP"))

    # Refused: pixel formats the reader does not take, compression, and broken headers.
    c.put("refused-1bit.bmp", convert(base, "-monochrome", "BMP3"))
    c.put("refused-4bit.bmp", convert(base, "-colors", "8", "-type", "Palette", "-depth", "4", "BMP3"))
    c.put("refused-rle8.bmp", convert(base, "-colors", "20", "-type", "Palette", "-compress", "RLE", "BMP3"))
    c.put("refused-16bit.bmp", bmp(3, 2, 16, [[1, 2] * 3] * 2))
    c.put("refused-jpeg-compression.bmp", bmp(3, 2, 24, pattern(3, 2, bgr), compression=4))
    c.put("refused-planes.bmp", bmp(3, 2, 24, pattern(3, 2, bgr), planes=2))
    c.put("refused-truncated.bmp", bmp(13, 7, 24, pattern(13, 7, bgr))[:200])
    c.put("refused-zero-width.bmp", bmp(0, 7, 24, [[]] * 7))
    huge = bytearray(bmp(3, 2, 24, pattern(3, 2, bgr)))
    huge[18:26] = struct.pack("<ii", 50000, -50000)
    c.put("refused-too-large.bmp", bytes(huge))
    c.put("refused-header-size.bmp", bmp(3, 2, 24, pattern(3, 2, bgr))[:14] + struct.pack("<I", 20) + b"\x00" * 40)


# ---- numbers, ticks and learner tables ----------------------------------------------------------

def make_numio(parse, fmt):
    texts = ["0", "42", "-17", "+3", "3.25", "-0.5", ",5", "1,5", "1.5e3", "-2.5E-7", "1e4200", "1e4201", "1e-400",
             "9" * 400, "0." + "0" * 330 + "1", "  12x", "\t-7.", "$FF", "$", "FFFFFFFF", "1F2e", "777", "8",
             "101101", "2", "1.2.3", "1,2,3", "-", ".", "e5", "1e", "1e+", "--1", "1.7976931348623157e308",
             "2.2250738585072014e-308", "4.9e-324", "0.1", "123456789012345678901234567890"]
    for i, t in enumerate(texts):
        parse.put(f"text{i:02d}", bytes((i % 4,)) + t.encode())
    values = [0.0, -0.0, 1.0, -1.5, 0.5, 2.5, 0.125, 1e-5, 123456.789, -9.87654321e15, 1e300, -1.7e308,
              5e-324, 2.2250738585072014e-308, float("inf"), float("-inf"), float("nan"), 1e22, 0.1, 999.9995]
    fields = [(1, 40, 0xFF), (10, 42, 0x1234), (-8, 45, 0xBEEF), (20, 0, 0x0F), (0, 100, 0xFFFF), (-128, 255, 1),
              (127, 39, 0x8000), (5, 38, 0)]
    for i, v in enumerate(values):
        width, decimals, bits = fields[i % len(fields)]
        fmt.put(f"value{i:02d}", struct.pack("<dbBH", v, width, decimals, bits))


def make_ticks(c):
    # (name, low, high, flags: 1 log, 2 short ticks, 4 vertical, 8 wide integer steps; label type;
    #  decimals + 3; MinTicks;
    #  time format, year length; date order, date-for-time, month name; text)
    days = 45000.0  # 17 March 2023
    cases = [
        ("linear", 0, 100, 2, 1, 1, 3, 0, 0, b""),
        ("linear-vertical-exp", -1e7, 1e7, 6, 1, 2, 5, 0, 0, b""),
        ("reversed", 10, 0, 2, 1, 3, 4, 0, 0, b""),
        ("integer-steps", 0, 25, 2, 1, 0, 0, 0, 0, b""),
        ("integer-steps-cut", -1e9, 1e9, 6, 1, 1, 0, 0, 0, b""),
        ("integer-steps-wide", -1e9, 1e9, 14, 1, 1, 0, 0, 0, b""),
        ("integer-steps-lost", 1e20, 2e20, 10, 1, 3, 0, 0, 0, b""),
        ("tiny-span", 1.0, 1.0 + 1e-12, 2, 1, 1, 10, 0, 0, b""),
        ("fixed-decimals", -0.3, 0.7, 0, 1, 3, 4, 0, 0, b""),
        ("inscript", 0, 5, 2, 1, 1, 5, 0, 0, b"x=& m|ignored"),
        ("usertext", 0, 10, 2, 4, 1, 5, 0, 0, b"|low|mid||high"),
        ("nofigs", 0, 1, 6, 0, 1, 3, 0, 0, b""),
        ("log-decades", 1, 1000, 3, 1, 1, 3, 0, 0, b""),
        ("log-between", 0.01, 500, 7, 1, 1, 8, 0, 0, b""),
        ("log-exponents", 1e-90, 1e90, 3, 1, 0, 5, 0, 0, b""),
        ("log-reversed-short", 5, 1, 3, 1, 1, 3, 0, 0, b""),
        ("elapsed-hours", 0, 3600, 2, 2, 7, 3, 0, 0, b""),
        ("elapsed-millis", -0.5, 2.5, 6, 2, 7, 4, 0, 0, b""),
        ("elapsed-declined", 0, 1e6, 2, 2, 7, 3, 0, 0, b""),
        ("elapsed-zero-min", 0, 60, 2, 2, 7, 0, 0, 0, b""),
        ("calendar-hundredths", days, days + 0.00002, 6, 3, 1, 3, 0, 0x00, b""),
        ("calendar-seconds", days, days + 0.003, 2, 3, 1, 3, 1, 0x04, b""),
        ("calendar-minutes", days + 0.5, days + 0.6, 2, 3, 1, 3, 2, 0x08, b""),
        ("calendar-hours", days - 0.5, days + 1.5, 6, 3, 1, 4, 0, 0x0A | 0x80, b""),
        ("calendar-days", days, days + 40, 2, 3, 1, 3, 3, 0x01 | 0x80, b""),
        ("calendar-months", days, days + 400, 2, 3, 1, 3, 6, 0x02 | 0x80, b""),
        ("calendar-years", -600000, 2900000, 2, 3, 1, 3, 4, 0x80, b""),
        ("calendar-before-1900", -1000.25, -990.75, 0, 3, 1, 3, 8, 0x05, b""),
        ("calendar-invalid", 10, 5, 6, 3, 1, 3, 0, 0, b""),
        ("calendar-below-second", days, days + 1e-7, 2, 3, 1, 3, 0, 0, b""),
        ("nan", float("nan"), 1, 2, 1, 1, 3, 0, 0, b""),
        ("inf", 0, float("inf"), 3, 1, 1, 3, 0, 0, b""),
        ("neg-inf-time", float("-inf"), 0, 2, 2, 1, 3, 0, 0, b""),
        ("huge", -1.7e308, 1.7e308, 6, 1, 0, 0, 0, 0, b""),
        ("denormal", 5e-324, 1e-320, 3, 1, 1, 3, 0, 0, b""),
        ("date-pattern", days, days + 1, 2, 1, 1, 3, 0, 0, b'yyyy-mm-dd hh:nn:ss.zz am/pm "q"mmm yy h'),
    ]
    for name, lo, hi, flags, label, dec, mint, d20, d21, text in cases:
        c.put(name, struct.pack("<ddBBBBBB", lo, hi, flags, label, dec, mint, d20, d21) + text)


def membl_real(v):
    """The target's number form: a small integer in one byte, anything else as 8 raw bytes."""
    if isinstance(v, int) and -4 <= v <= 11:
        return bytes((v + 4,))
    return b"\xff" + struct.pack(">d", v)


def make_membl(c):
    def table(name, cols, rows, roles, kinds, cell, k, model, dist, scaling, queries, event=0):
        # The shape byte's top bit announces a large table (two bytes of row count).
        out = bytes((cols - 1 + 0x80,)) + struct.pack("<H", rows - 1) if rows > 64 else bytes((cols - 1, rows - 1))
        out += b"".join(bytes((roles[i], kinds[i])) for i in range(cols))
        out += b"".join(membl_real(cell(col, row)) for col in range(cols) for row in range(rows))
        out += bytes((k, model, dist, scaling, len(queries) - 1))
        for vector, leave in queries:
            out += b"".join(membl_real(v) for v in vector) + bytes((leave,))
        c.put(name, out + bytes((event,)))

    smooth = lambda col, row: (row * (col + 3)) % 13 - 4
    q = [([1, 2, 0], 0), ([0.5, -3.25, 0], 1), ([7, 7, 7], 0)]
    for model in range(4):
        for dist in range(3):
            table(f"model{model}-dist{dist}", 3, 24, [1, 1, 2], [3, 3, 3], smooth, 5, model, dist, dist % 2, q,
                  event=model % 2)
    table("past-opening", 2, 300, [1, 2], [3, 3], lambda col, row: (row * 7919 + col) % 16 - 4, 44, 0, 0, 0,
          [([3, 0], 0), ([-2, 0], 200)])
    table("categorical", 3, 30, [1, 1, 2], [1, 2, 3], lambda col, row: (row + col) % 4, 7, 2, 1, 1, q)
    table("ignored-columns", 4, 12, [0, 1, 3, 2], [3, 3, 0, 3], smooth, 3, 3, 2, 1, [([1, 2, 3, 0], 5)])
    table("too-few-rows", 2, 3, [1, 2], [3, 3], smooth, 40, 0, 0, 0, [([1, 0], 0)])
    table("nonfinite", 2, 10, [1, 2], [3, 3],
          lambda col, row: [float("nan"), float("inf"), -1e308, 5e-324][row % 4] if row % 3 == 0 else row, 4, 3, 2, 1,
          [([float("inf"), 0], 0), ([float("nan"), 0], 2)])
    table("ties", 2, 40, [1, 2], [3, 3], lambda col, row: 0, 10, 1, 0, 1, [([0, 0], 0), ([0, 0], 3)])
    table("no-target", 2, 8, [1, 1], [3, 3], smooth, 2, 0, 0, 0, [([1, 1], 0)])


# ---- chart and contour plot scripts ------------------------------------------------------------

class Script:
    """Bytes in the layout the chart and contour targets read (fuzz/chart_fuzz.cpp, contour_fuzz.cpp):
    settings, then hooks (calls made from inside an event), then calls made at the top level."""

    def __init__(self, contour=False):
        self.out = bytearray()
        self.contour = contour

    def byte(self, *vs):
        self.out += bytes(v & 0xFF for v in vs)
        return self

    def int32(self, v):
        self.out += struct.pack(">i", v)
        return self

    def real(self, x):
        if self.contour:  # any bit pattern: a kind byte from 20 to 47, then the double as in memory
            self.byte(20)
            self.out += struct.pack("<d", x)
        elif x * 4 == int(x * 4) and -32 <= x < 224:  # (b - 128) / 4 + (k - 32)
            whole = max(int(x // 1), 0)
            self.byte(32 + whole, 128 + int((x - whole) * 4))
        else:  # any bit pattern: a kind byte from 24 to 31, then the double, high byte first
            self.byte(24)
            self.out += struct.pack(">d", x)
        return self

    def coord(self, v):
        return self.byte(18, v + 64)

    def pivots(self, n):
        k = (n + 3) % 40
        return self.byte(k + 40 if k < 8 else k)

    def call(self, code, a=0, b=0, i=0, j=0, x=0.0, y=0.0, z=0.0, w=0.0):
        self.byte(code, a, b).coord(i)
        self.pivots(j) if self.contour else self.coord(j)
        for v in (x, y, z, w):
            self.real(v)
        return self

    def hook(self, event, first, times, calls, edit=0):
        self.byte(event, first, times - 1)
        if not self.contour:
            self.byte(edit).real(1).real(2)
        self.byte(len(calls) - 1)
        for c in calls:
            self.call(*c)
        return self


def chart_script(items, hooks, calls, others=0):
    s = Script()
    # 88 x 66 (then kept at 140 x 68 for the margins), no grid, no shadow, crosshair off, a label.
    s.byte(40, 30, others, 0, 1, 0, 3).real(0).byte(0, 0).real(0).byte(0).real(0).byte(1, 0)
    for i in (1, 2):
        if others >> i & 1:
            s.byte(2)
            for k in range(2):
                s.byte(7).real(10 * k).real(20)
    s.byte(len(items))
    for kind, mode, x1, y1, x2, y2, annot in items:
        s.byte(kind, mode).real(x1).real(y1).real(x2).real(y2).int32(0xFF).int32(0xFF00)
        # solid pen 1 wide, class 0, layer 1, filled, no edge, short text "eeeee", parameters 0 but
        # mark type 3, the list, and no extra long text
        s.byte(0, 0, 1, 0, 1, 0, 0, 5, 4, 0, 0, 0, 0, 0, 3, annot, 1)
    s.byte(len(hooks))
    for h in hooks:
        s.hook(*h)
    for c in calls:
        s.call(*c)
    return bytes(s.out)


def make_chart(c):
    # Events: 0 item, 1 text, 2..4 the paint steps, 5 tick, 7 zoom or pan, 9 and 10 crosshair,
    # 12 rubber band, 13 selection. Calls: 0 paint, 2 clear items, 3 clear annotations, 6 share, 7
    # assign, 8 destroy, 9 margin, 10 bounds, 11 range, 13 crosshair, 19 events, 20 mouse, 24 bulk.
    items = [(1, 0, 10, 10, 0, 0, 0), (8, 0, 0, 0, 0, 0, 0), (3, 0, 20, 30, 0, 0, 0), (3, 0, 40, 10, 0, 0, 0),
             (7, 0, 30, 30, 0, 0, 0), (2, 1, 5, 5, 60, 40, 1), (14, 0, 10, 50, 50, 10, 1), (16, 0, 50, 50, 3, 4, 0),
             (1, 0, 60, 60, 0, 0, 1), (7, 1, 20, 20, 0, 0, 1)]
    view = (11, 1, 0, 0, 0, 0, 0, 100, 100)
    paint = [view, (0,)]
    c.put("paint", chart_script(items, [], paint))
    c.put("item-clears-items", chart_script(items, [(0, 2, 1, [(2,)])], paint))
    c.put("item-shares-data", chart_script(items, [(0, 1, 1, [(6, 0, 1)])], paint, others=2 | 16))
    c.put("item-assigns", chart_script(items, [(0, 3, 1, [(7, 0, 2)])], paint, others=4))
    c.put("item-appends", chart_script(items, [(0, 0, 4, [(24, 40, 0, 0, 0, 1, 2, 1, 1)])], paint))
    c.put("text-clears-items", chart_script(items, [(1, 0, 1, [(2,)])], paint))
    c.put("text-clears-its-event", chart_script(items, [(1, 0, 1, [(19, 2)])], paint))
    # With AutoRedraw (others bit 4), the changes made from the paint steps ask for paints too.
    c.put("paint-steps-change-geometry",
          chart_script(items, [(2, 0, 1, [(24, 20, 1, 0, 0, 3, 3, 2, 1)]), (3, 0, 1, [(9, 0, 2, 40)]),
                               (4, 1, 1, [(10, 100, 80)])], paint, others=16))
    c.put("tick-changes-range", chart_script(items, [(5, 2, 1, [(11, 1, 0, 0, 0, -5, -5, 50, 50)])], paint,
                                             others=16))
    c.put("crosshair-drag", chart_script(
        items, [(9, 0, 1, [(2,)], 1), (10, 0, 2, [(6, 0, 1)])],
        [view, (13, 0, 69, 0, 1, 40, 30), (20, 143, 132, 90, 40)], others=2))
    c.put("zoom-and-bands", chart_script(
        items, [(7, 0, 2, [(7, 0, 1)]), (12, 0, 1, [(10, 120, 90)]), (13, 0, 1, [(3,)])],
        [view, (20, 121, 132, 60, 30), (20, 138, 135, 70, 40), (20, 130, 144, 70, 40)], others=2))
    c.put("sharing-then-destroy", chart_script(
        items, [], [view, (6, 0x40, 0), (6, 0x41, 0), (8, 0), (4, 0x42, 9, 0, 0, 5, 5), (2, 0x41), (0,)], others=6))


def contour_script(hooks, calls):
    s = Script(contour=True)
    # 103 x 77, margins 40 (left) and 10 (top), shadow 2, 22 x 17 pivots over -5..5, iso -1..1 by
    # 0.1, 101 colours, colour surface, three marks
    s.byte(63, 47, 50, 20, 2, 0, 25, 20).real(-5).real(-5).real(5).real(5).byte(0, 0).real(-1).real(1)
    s.byte(0, 9, 10, 10, 0, 0, 3)
    for k in range(3):
        s.byte(9).real(k - 1).real(1 - k)
    for k in range(16):  # z, and masks 0, 0, a class (210) and a highlight (190)
        s.real(k / 4 - 2).byte([0, 0, 210, 190][k % 4])
    s.byte(0, len(hooks))
    for h in hooks:
        s.hook(*h)
    for c in calls:
        s.call(*c)
    return bytes(s.out)


def make_contour(c):
    # Events: 0 estimate (from the hook's first byte x 4 on), 1 progress, 2 item, 5 and 6 crosshair.
    # Progress is raised 22 times while estimating, then 22 times each in the surface and mask
    # passes. Calls: 0 recalculate, 3 and 4 pivot counts, 6 margin, 7 bounds, 11 colours,
    # 14 items, 15 assign, 16 events, 17 post, 18 crosshair drag.
    recalc = [(0,)]
    c.put("refresh", contour_script([], recalc))
    c.put("surface-margin", contour_script([(1, 25, 1, [(6, 0, 2, 60)])], recalc))
    c.put("surface-pivots", contour_script([(1, 26, 1, [(3, 0, 0, 0, 4)])], recalc))
    c.put("surface-colours", contour_script([(1, 24, 1, [(11, 200, 4)])], recalc))
    c.put("mask-assign", contour_script([(1, 48, 1, [(15, 0, 1)])], recalc))
    c.put("mask-bounds", contour_script([(1, 50, 1, [(7, 100, 70)])], recalc))
    c.put("estimate-rebuild", contour_script([(0, 40, 1, [(4, 0, 0, 0, 6)])], recalc))
    c.put("posted-rebuild", contour_script([], [(17, 3, 0, 0, 9), (0,)]))
    c.put("item-clears", contour_script([(2, 1, 1, [(14, 0, 0)])], recalc))
    c.put("progress-clears-itself", contour_script([(1, 30, 1, [(16, 0, 0)])], recalc))
    c.put("crosshair-drag", contour_script([(5, 0, 1, [(10, 3)]), (6, 0, 2, [(3, 0, 0, 0, 5)])],
                                           [(18, 10, 3, 70, 6)]))


def main():
    only = set(sys.argv[1:])  # target names; none: every target
    pictures = {"picture_png_fuzz": make_png, "picture_jpeg_fuzz": make_jpeg, "picture_bmp_fuzz": make_bmp}
    makers = {**pictures, "ticks_fuzz": make_ticks, "membl_fuzz": make_membl, "chart_fuzz": make_chart,
              "contour_fuzz": make_contour}
    if not only or only & set(pictures):
        subprocess.run([os.path.join(ROOT, "tools", "install-deps.sh"), "seeds"], check=True)
    corpora = {}
    try:
        for target, maker in makers.items():
            if only and target not in only:
                continue
            corpora[target] = Corpus(target)
            maker(corpora[target])
        if not only or "numio_parse_fuzz" in only or "numio_format_fuzz" in only:
            corpora["numio_parse_fuzz"], corpora["numio_format_fuzz"] = Corpus("numio_parse_fuzz"), Corpus("numio_format_fuzz")
            make_numio(corpora["numio_parse_fuzz"], corpora["numio_format_fuzz"])
    finally:
        shutil.rmtree(TMP)
    total = 0
    for target, corpus in corpora.items():
        names = os.listdir(corpus.dir)
        total += sum(os.path.getsize(os.path.join(corpus.dir, n)) for n in names)
        print(f"{target}: {len(names)} files")
    print(f"{total // 1024} KB in all")


if __name__ == "__main__":
    main()
