"""Reads DXF files made by the engine back with two independent readers, ezdxf and GDAL's
ogrinfo, and checks the counts of POINT, LINE and CIRCLE entities and some coordinates.

Usage: check_readers.py DRIVER OGRINFO WORK_FOLDER
"""
import os
import re
import subprocess
import sys

import ezdxf

driver, ogrinfo, work = sys.argv[1:4]
os.makedirs(work, exist_ok=True)
failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAILED:", what)


def make(*args):
    subprocess.run([driver, *args], check=True, stdout=subprocess.DEVNULL)


def read_with_ezdxf(path):
    doc = ezdxf.readfile(path)
    auditor = doc.audit()
    check(not auditor.has_errors, f"{path}: ezdxf audit errors {auditor.errors}")
    check(doc.dxfversion == "AC1009", f"{path}: version {doc.dxfversion}")
    msp = doc.modelspace()
    return msp, {kind: len(msp.query(kind)) for kind in ("POINT", "LINE", "CIRCLE")}


def read_with_ogrinfo(path):
    """Counts points, two-vertex lines and circles (drawn as long polylines) as GDAL sees them."""
    out = subprocess.run([ogrinfo, "-ro", "-al", path], check=True, capture_output=True,
                         text=True).stdout
    points = re.findall(r"^\s*POINT Z \(([^)]*)\)", out, re.M)
    strings = re.findall(r"^\s*LINESTRING Z \(([^)]*)\)", out, re.M)
    lines = [s for s in strings if s.count(",") == 1]
    circles = [s for s in strings if s.count(",") > 1]
    return points, lines, {"POINT": len(points), "LINE": len(lines), "CIRCLE": len(circles)}


# The worked example: two points; the frame of two axes, a circle, a pole, and the grid.
for mesh, lines in (("0", 3), ("1", 11)):
    path = os.path.join(work, f"example_mesh_{mesh}.dxf")
    make("example", path, mesh)
    expected = {"POINT": 2, "LINE": lines, "CIRCLE": 1}
    msp, counts = read_with_ezdxf(path)
    check(counts == expected, f"{path}: ezdxf counts {counts}")
    first = msp.query("POINT")[0].dxf.location
    check(tuple(first) == (10.5, 20.25, -300.125), f"{path}: first point {first}")
    circle = msp.query("CIRCLE")[0]
    check(circle.dxf.radius == 50 and circle.dxf.color == 5, f"{path}: circle")
    y_axis = msp.query("LINE")[0]
    check(tuple(y_axis.dxf.start) == (0, -50, -301) and tuple(y_axis.dxf.end) == (0, 50, -301)
          and y_axis.dxf.color == 3, f"{path}: Y axis")
    points, ogr_lines, ogr_counts = read_with_ogrinfo(path)
    check(ogr_counts == expected, f"{path}: ogrinfo counts {ogr_counts}")
    check(points and points[1] == "-120 -40 -12", f"{path}: ogrinfo second point {points[:2]}")

# A generated cloud, read on one and on two threads, and the same cloud read from a binary PLY
# file with a face element: the same file, read alike.
cloud_files = []
for kind, threads in (("cloud", "1"), ("cloud", "2"), ("binary", "1"), ("binary", "2")):
    path = os.path.join(work, f"{kind}_{threads}.dxf")
    make(kind, "3000", path, threads)
    cloud_files.append(open(path, "rb").read())
    expected = {"POINT": 3000, "LINE": 2 + 2 * (3 + 2) + 1, "CIRCLE": 1}
    msp, counts = read_with_ezdxf(path)
    check(counts == expected, f"{path}: ezdxf counts {counts}")
    pts = msp.query("POINT")
    check(tuple(pts[1].dxf.location) == (-99.25, 29.5, -1), f"{path}: point 1 {pts[1].dxf.location}")
    check(tuple(pts[2999].dxf.location) == (99.25, -67.5, -9), f"{path}: last point")
    x_axis = msp.query("LINE")[1]
    check(tuple(x_axis.dxf.start) == (-150, 0, -10) and x_axis.dxf.color == 4, f"{path}: X axis")
    points, ogr_lines, ogr_counts = read_with_ogrinfo(path)
    check(ogr_counts == expected, f"{path}: ogrinfo counts {ogr_counts}")
    check("-150 0 -10,150 0 -10" in ogr_lines, f"{path}: ogrinfo X axis")
check(all(f == cloud_files[0] for f in cloud_files),
      "the cloud differs between one and two threads, or between ASCII and binary")

print("all reader checks passed" if not failures else f"{len(failures)} failures")
sys.exit(1 if failures else 0)
