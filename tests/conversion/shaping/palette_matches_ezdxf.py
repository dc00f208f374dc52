#!/usr/bin/env python3
"""Checks the engine's ACI palette against ezdxf's, an independent DXF library's.

Reads the table of conversion/shaping/aci_palette.cc and compares each of its 255 colours with
ezdxf.colors.DXF_DEFAULT_COLORS (Debian's python3-ezdxf). Prints every difference; exits 1 if
there is any, 77 (skipped) without ezdxf.

Usage: palette_matches_ezdxf.py ROOT   (ROOT is the project's folder)
"""
import os
import re
import sys

try:
    import ezdxf.colors
except ImportError:
    print("ezdxf is not installed")
    sys.exit(77)


def main():
    path = os.path.join(sys.argv[1], "conversion", "shaping", "aci_palette.cc")
    with open(path, encoding="utf-8") as f:
        text = f.read()
    table = text[text.index("kAciColours[kAciCount] = {"):]
    table = table[:table.index("};")]
    table = re.sub(r"/\*.*?\*/", "", table)
    ours = [int(value, 16) for value in re.findall(r"0x([0-9A-Fa-f]{6})", table)]
    theirs = ezdxf.colors.DXF_DEFAULT_COLORS[1:256]
    problems = []
    if len(ours) != 255:
        problems.append(f"the table has {len(ours)} colours, not 255")
    for index, (a, b) in enumerate(zip(ours, theirs), start=1):
        if a != b:
            problems.append(f"ACI {index}: 0x{a:06X} here, 0x{b:06X} in ezdxf")
    for problem in problems:
        print(problem)
    if problems:
        return 1
    print("255 colours, each as ezdxf has it")
    return 0


if __name__ == "__main__":
    sys.exit(main())
