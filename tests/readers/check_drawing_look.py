"""Checks what pelmora-cli's --point-mode, --point-size, --extents, --layers and --colours add to a
drawing, on generated LAS and PLY files and the example room: the drawing equals the plain one
but for the header variables, the LAYER table and the POINTs' layer and colour groups, each
expected here from the input's own values; ezdxf recovers it with no audit error and finds the
same extents from the entities as the header states; GDAL's ogrinfo counts the points of each
layer. Then options that cannot be met: a usage error naming the option, exit 2, nothing written.

Usage: check_drawing_look.py PELMORA_CLI OGRINFO EXAMPLES_DIR LAZ_DATA_DIR WORK_FOLDER
"""
import collections
import functools
import os
import re
import struct
import subprocess
import sys

import ezdxf
from ezdxf import bbox, colors, recover

cli, ogrinfo, examples, laz_data, work = sys.argv[1:6]
os.makedirs(work, exist_ok=True)
failures = []
ENV = dict(os.environ, LC_ALL="C.UTF-8", LANG="C.UTF-8", LANGUAGE="")


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAILED:", what)


def run(*args):
    return subprocess.run([cli, "-q", *args], capture_output=True, env=ENV)


# The names of the ASPRS classes: LAS 1.4 R15 table 17, and the older table of LAS 1.1 to 1.3.
CLASSES_14 = ["CREATED_NEVER_CLASSIFIED", "UNCLASSIFIED", "GROUND", "LOW_VEGETATION",
              "MEDIUM_VEGETATION", "HIGH_VEGETATION", "BUILDING", "LOW_POINT_NOISE", "RESERVED",
              "WATER", "RAIL", "ROAD_SURFACE", "RESERVED", "WIRE_GUARD_SHIELD",
              "WIRE_CONDUCTOR_PHASE", "TRANSMISSION_TOWER", "WIRE_STRUCTURE_CONNECTOR",
              "BRIDGE_DECK", "HIGH_NOISE"]


def class_layer(value, minor):
    if minor < 4 and value == 8:
        name = "MODEL_KEY_POINT"
    elif minor < 4 and value == 12:
        name = "OVERLAP_POINTS"
    elif minor < 4 and 13 <= value < 64:
        name = "RESERVED"
    elif value < len(CLASSES_14):
        name = CLASSES_14[value]
    else:
        name = "RESERVED" if value < 64 else "USER_DEFINABLE"
    return f"LAS{value:03d}_{name}"


@functools.lru_cache(maxsize=None)
def nearest_aci(rgb):
    best, best_distance = 0, None
    for index in range(1, 256):
        r, g, b = colors.int2rgb(colors.DXF_DEFAULT_COLORS[index])
        distance = (r - rgb[0]) ** 2 + (g - rgb[1]) ** 2 + (b - rgb[2]) ** 2
        if best_distance is None or distance < best_distance:
            best, best_distance = index, distance
    return best


def write_las(path, fmt, minor, points):
    """points: (X, Y, Z, return, class, red, green, blue), X Y Z as stored (scale 0.01)."""
    size = {1: 28, 2: 26, 3: 34, 6: 30, 7: 36}[fmt]
    header = bytearray(375 if minor == 4 else 227)
    header[0:4] = b"LASF"
    header[24:26] = bytes([1, minor])
    struct.pack_into("<HIIBHI", header, 94, len(header), len(header), 0, fmt, size,
                     len(points) if fmt < 6 else 0)
    struct.pack_into("<6d", header, 131, 0.01, 0.01, 0.01, 0, 0, 0)
    if minor == 4:
        struct.pack_into("<Q", header, 247, len(points))
    body = bytearray()
    for x, y, z, ret, cls, r, g, b in points:
        record = bytearray(size)
        struct.pack_into("<3i", record, 0, x, y, z)
        if fmt < 6:
            record[14], record[15] = ret | 0x08, cls | 0x20  # with a return count and a flag
        else:
            record[14], record[15], record[16] = ret | 0x30, 0x10, cls
        colour_at = {2: 20, 3: 28, 7: 30}.get(fmt)
        if colour_at:
            struct.pack_into("<3H", record, colour_at, r, g, b)
        body += record
    with open(path, "wb") as f:
        f.write(bytes(header) + bytes(body))


def write_ply(path, binary, points):
    """points: (x, y, z, red, green, blue), the colour as uchar."""
    head = ("ply\nformat %s 1.0\nelement vertex %d\nproperty float x\nproperty float y\n"
            "property float z\nproperty uchar red\nproperty uchar green\nproperty uchar blue\n"
            "end_header\n" % ("binary_little_endian" if binary else "ascii", len(points)))
    with open(path, "wb") as f:
        f.write(head.encode())
        for p in points:
            f.write(struct.pack("<3f3B", *p) if binary else ("%g %g %g %d %d %d\n" % p).encode())


def header_lines(variables):
    return "".join(f"  9\r\n{name}\r\n" + "".join(f"{code:3d}\r\n{value}\r\n" for code, value in groups)
                   for name, groups in variables)


def layer_table(layers):
    if not layers:
        return ""
    text = f"  0\r\nTABLE\r\n  2\r\nLAYER\r\n 70\r\n{len(layers):6d}\r\n"
    for name, colour in layers:
        text += (f"  0\r\nLAYER\r\n  2\r\n{name}\r\n 70\r\n     0\r\n 62\r\n{colour:6d}\r\n"
                 "  6\r\nCONTINUOUS\r\n")
    return text + "  0\r\nENDTAB\r\n"


def expected_drawing(plain, variables, layers, heads):
    """The plain drawing with `variables` after $CECOLOR, the LAYER table after the line types,
    and each POINT's head (layer, colour) in turn from `heads`: (layer, colour or None)."""
    text = plain.decode("latin-1")
    anchor = "  9\r\n$CECOLOR\r\n 62\r\n256\r\n"
    text = text.replace(anchor, anchor + header_lines(variables), 1)
    end_of_ltype = text.index("  0\r\nENDTAB\r\n") + len("  0\r\nENDTAB\r\n")
    text = text[:end_of_ltype] + layer_table(layers) + text[end_of_ltype:]
    parts = text.split("  0\r\nPOINT\r\n  8\r\n0\r\n")
    check(len(parts) == len(heads) + 1, f"{len(parts) - 1} POINTs, {len(heads)} expected")
    out = parts[0]
    for (layer, colour), part in zip(heads, parts[1:]):
        out += f"  0\r\nPOINT\r\n  8\r\n{layer}\r\n" + (f" 62\r\n{colour}\r\n" if colour else "") + part
    return out.encode("latin-1")


def read_back(path):
    doc, auditor = recover.readfile(path)
    check(not auditor.has_errors, f"{path}: recover errors {auditor.errors}")
    audit = doc.audit()
    check(not audit.has_errors, f"{path}: audit errors {audit.errors}")
    return doc


def ogr_layer_counts(path):
    out = subprocess.run([ogrinfo, "-ro", "-al", path], check=True, capture_output=True,
                         text=True).stdout
    counts = collections.Counter()
    layer = None
    for line in out.splitlines():
        m = re.match(r"\s*Layer \(String\) = (.*)$", line)
        if m:
            layer = m.group(1)
        elif re.match(r"\s*POINT Z ", line):
            counts[layer] += 1
    return counts


def eight_bits(value):
    return (value + 128) // 257


def case(name, input_path, read, options, variables, layers, heads, base=()):
    """Converts `input_path` with `base` alone and with `options` too, and checks the second
    against the first."""
    plain_path = os.path.join(work, name + "_plain.dxf")
    look_path = os.path.join(work, name + ".dxf")
    for path, extra in ((plain_path, list(base)), (look_path, list(base) + options)):
        result = run("--read", read, *extra, input_path, "-o", path)
        check(result.returncode == 0, f"{name} {extra}: exit {result.returncode} {result.stderr}")
    doc = read_back(look_path)
    extents = [(n, [(c, v) for c, v in g]) for n, g in variables]
    if "--extents" in options:
        box = bbox.extents(doc.modelspace())
        check(tuple(doc.header["$EXTMIN"]) == tuple(box.extmin),
              f"{name}: $EXTMIN {doc.header['$EXTMIN']} but the entities reach {box.extmin}")
        check(tuple(doc.header["$EXTMAX"]) == tuple(box.extmax),
              f"{name}: $EXTMAX {doc.header['$EXTMAX']} but the entities reach {box.extmax}")
        # The header's texts themselves, as the drawing has them, for the byte comparison.
        text = open(look_path, "rb").read().decode("latin-1")
        found = []
        for variable in ("$EXTMIN", "$EXTMAX"):
            m = re.search(re.escape(variable) + r"\r\n 10\r\n(.*?)\r\n 20\r\n(.*?)\r\n 30\r\n(.*?)\r\n",
                          text)
            found.append((variable, [(10, m.group(1)), (20, m.group(2)), (30, m.group(3))]))
        extents = found + extents
    if layers:
        # The colours are the drawing's choice; the names and their order are checked here.
        stated = [(layer.dxf.name, layer.dxf.color) for layer in doc.layers]
        for layer_name, colour in layers:
            check(any(n == layer_name for n, _ in stated), f"{name}: no layer {layer_name}")
        colour_of = dict(stated)
        layers = [(n, colour_of.get(n, 7) if c is None else c) for n, c in layers]
    want = expected_drawing(open(plain_path, "rb").read(), extents, layers, heads)
    check(open(look_path, "rb").read() == want, f"{name}: the drawing is not the plain one plus "
          "the header variables, layers and colours")
    if "--layers" in options:
        counts = ogr_layer_counts(look_path)
        expected = collections.Counter(layer for layer, _ in heads)
        check(counts == expected, f"{name}: ogrinfo counts {dict(counts)}, expected {dict(expected)}")
    for j in ("1", "3"):
        again = os.path.join(work, name + "_j" + j + ".dxf")
        run("--read", read, "-j", j, *base, *options, input_path, "-o", again)
        check(open(again, "rb").read() == open(look_path, "rb").read(), f"{name}: -j {j} differs")


# LAS points over several blocks, with classes, returns and colours of every kind.
las_points = [(i * 37 - 20000, (i * 53) % 9000 - 4500, (i * 7) % 3000 - 100, 1 + i % 4,
               [2, 6, 5, 9, 2, 17, 0, 1][i % 8], (i * 5003) % 65536, (i * 9001) % 65536,
               (i * 13007) % 65536) for i in range(9000)]
las_points[5] = (-40000, 30000, 9000, 7, 8, 65535, 0, 257)  # the extremes, class 8
las_points[6] = (50000, -35000, -7000, 1, 12, 0, 65535, 128)
las_points_14 = [p[:4] + ((70 if i % 9 == 0 else p[4]),) + p[5:] for i, p in enumerate(las_points)]
las12 = os.path.join(work, "f2.las")
las14 = os.path.join(work, "f7.las")
las_no_colour = os.path.join(work, "f1.las")
write_las(las12, 2, 2, las_points)
write_las(las14, 7, 4, las_points_14)
write_las(las_no_colour, 1, 2, las_points[:100])


def class_heads(points, minor, colour):
    return [(class_layer(p[4], minor),
             nearest_aci((eight_bits(p[5]), eight_bits(p[6]), eight_bits(p[7]))) if colour else None)
            for p in points]


def class_layers(points, minor):
    return [("0", 7)] + [(class_layer(v, minor), None) for v in sorted({p[4] for p in points})]


case("las12_class_colour", las12, "las", ["--layers", "class", "--colours"], [],
     class_layers(las_points, 2), class_heads(las_points, 2, True))
case("las14_class_extents", las14, "any", ["--layers", "class", "--extents", "--point-mode", "3"],
     [("$PDMODE", [(70, "3")])], class_layers(las_points_14, 4), class_heads(las_points_14, 4, False))
case("las14_return", las14, "las", ["--layers", "return"], [],
     [("0", 7)] + [(f"RETURN_{v:02d}", None) for v in sorted({p[3] for p in las_points_14})],
     [(f"RETURN_{p[3]:02d}", None) for p in las_points_14])
case("las12_colour", las12, "las", ["--colours"], [], [],
     [("0", nearest_aci((eight_bits(p[5]), eight_bits(p[6]), eight_bits(p[7])))) for p in las_points],
     base=["--no-flip-y"])

ply_points = [(i * 1.5 - 70, (i * i) % 101 - 50.25, i * 0.5 - 3, (i * 40) % 256, (i * 90) % 256,
               (i * 130) % 256) for i in range(3000)]
for binary in (False, True):
    path = os.path.join(work, "colour_%s.ply" % ("binary" if binary else "ascii"))
    write_ply(path, binary, ply_points)
    case("ply_colour_" + ("binary" if binary else "ascii"), path, "ply",
         ["--colours", "--layers", "file", "--point-size", "-2.50"],
         [("$PDSIZE", [(40, "-2.5")])],
         [("0", 7), ("COLOUR_" + ("BINARY" if binary else "ASCII"), None)],
         [("COLOUR_" + ("BINARY" if binary else "ASCII"), nearest_aci(p[3:])) for p in ply_points])

# Tables whose header names the colour's columns, in either spelling, read either way.
for name, header, separator, rows in (
        ("table_rgb", "x y z r g b", " ", [("%.3f" % (i * 0.25 - 9), str(i % 17 - 8), "%de2" % i,
                                            str((i * 7) % 256), str((i * 11) % 300), "%.1f" % ((i * 3) % 256))
                                           for i in range(2000)]),
        ("table_semicolon", '//"X";"Y";"Z";"Intensity";"Red";"Green";"Blue"', ";",
         [("%d,%02d" % (i, i % 100), str(-i), "0,5", "77", str(i % 256), str((i * 5) % 256), "0")
          for i in range(300)])):
    path = os.path.join(work, name + ".txt")
    with open(path, "w") as f:
        f.write(header + "\n" + "".join(separator.join(row) + "\n" for row in rows))
    columns = [i for i, w in enumerate(header.lstrip("/").replace(";", " ").split())
               if w.strip('"').lower() in ("r", "g", "b", "red", "green", "blue")]

    def channel(text):
        value = float(text.replace(",", "."))
        return 0 if value <= 0 else 255 if value >= 255 else int(value + 0.5)

    case(name, path, "any", ["--colours"], [], [],
         [("0", nearest_aci(tuple(channel(row[c]) for c in columns))) for row in rows])

room = os.path.join(examples, "room.ply")
case("room", room, "window", ["--extents", "--point-mode", "35", "--point-size", "0.5",
                              "--layers", "file"],
     [("$PDMODE", [(70, "35")]), ("$PDSIZE", [(40, "0.5")])], [("0", 7), ("ROOM", None)],
     [("ROOM", None)] * 4000)
case("room_no_mesh", room, "any", ["--extents"], [], [], [("0", None)] * 4000,
     base=["--no-mesh", "--no-flip-z", "--pitch", "5000"])

# LAZ files and their LAS twins: the same layers and colours, byte for byte.
for twin, las_name, colour in (("point-color", "point-color.las", True),
                               ("point-time-color", "point-time-color.las", True),
                               ("extra-bytes", "extra-bytes.las", True),
                               ("simple.copc", "simple.copc.decoded.las", True),
                               ("1_4_w_evlr", "1_4_w_evlr.las", False)):
    drawings = []
    for name in (las_name, twin + ".laz"):
        path = os.path.join(work, f"{name}.dxf")
        # Without the grid, which far from the origin has tens of thousands of lines.
        result = run("--read", "any", "--no-mesh", "--layers", "class", "--extents",
                     *(["--colours"] if colour else []), os.path.join(laz_data, name), "-o", path)
        check(result.returncode == 0, f"{name}: exit {result.returncode} {result.stderr}")
        if result.returncode == 0:
            read_back(path)
            drawings.append(open(path, "rb").read())
    check(len(drawings) == 2 and drawings[0] == drawings[1], f"{twin}: LAZ and LAS differ")
    check(not colour or (drawings and b" 62\r\n" in drawings[0].split(b"ENTITIES")[1]),
          f"{twin}: no colours")

# Options that cannot be met: exit 2, the option named, nothing written.
target = os.path.join(work, "never.dxf")
plain_table = os.path.join(work, "plain.xyz")
with open(plain_table, "w") as f:
    f.write("x y z intensity\n1 2 3 4\n")
for options, named in (
        (["--layers", "class", room], "--layers class"),
        (["--layers", "return", "--read", "ply", room], "--layers return"),
        (["--colours", room], "--colours"),
        (["--colours", "--read", "las", las_no_colour], "--colours"),
        (["--colours", "--read", "any", las_no_colour], "--colours"),
        (["--colours", "--read", "table", plain_table], "--colours"),
        (["--colours", "--read", "any", plain_table], "--colours"),
        (["--layers", "height", room], "--layers height"),
        (["--point-mode", "5", room], "--point-mode 5"),
        (["--point-mode", "x", room], "--point-mode x"),
        (["--point-size", "big", room], "--point-size big"),
        (["--point-size", "1e999", room], "--point-size"),
        (["--extents", "-"], "--extents"),
        (["--layers", "class", "--read", "las", "-"], "--layers")):
    if os.path.exists(target):
        os.remove(target)
    result = run(*options, "-o", target)
    err = result.stderr.decode()
    check(result.returncode == 2 and named in err and not os.path.exists(target),
          f"{options}: exit {result.returncode}, {err!r}")

print("all drawing look checks passed" if not failures else f"{len(failures)} failures")
sys.exit(1 if failures else 0)
