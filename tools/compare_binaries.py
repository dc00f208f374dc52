#!/usr/bin/env python3
"""Runs two pelmora-cli binaries over the same inputs and options and counts the differences.

Usage: tools/compare_binaries.py OLD_CLI NEW_CLI [--jobs N] [--points N]

Each comparison runs both binaries in turn on one input with one option set, in the same folder
with the same paths, each over an output file that already holds a few bytes (so a refused run
must leave it as it was), and compares their exit statuses, standard output, standard error and
the output file's bytes afterwards. The inputs are the golden files (tests/data), the fuzz corpora
(fuzz/corpus/*), examples/ and generated clouds (ASCII PLY, binary PLY of floats and doubles, an
XYZ table and a CSV table with a header, LAS with a scale of 0.0001 and 0.00025). The option
sets cross every reading with the flips, the mesh and pitches, at -j 1, 2 and 4, and the pitches
again in the C, German and Japanese locales; then each binary converts all the generated clouds
at once beside them, at -j 1, 2 and 4. Prints the count of comparisons and of differences, and
the first differences; exits 1 when any.

With --drawings-only, only the exit statuses and the drawings are compared, not the messages,
and the new binary is given "--read window" wherever the old one used its default reading: for a
new binary whose messages (language, stream) or default reading changed on purpose.
"""

import argparse
import concurrent.futures
import hashlib
import os
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

READINGS = [[], ["--read", "ply"], ["--read", "table"], ["--read", "las"], ["--read", "any"]]
FLAGS = [
    [],
    ["--no-flip-y", "--no-flip-z"],
    ["--no-flip-z"],
    ["--no-mesh"],
    ["--no-mesh", "--no-flip-y"],
    ["--pitch", "12.5"],
    ["--pitch", "0.001"],
]
PITCHES = [
    [],
    ["--pitch", "12.5"],
    ["--pitch", "12,5"],
    ["--pitch", "1e3"],
    ["--pitch", "7"],
    ["--pitch", "-5"],
    ["--pitch", "0"],
    ["--pitch", "abc"],
    ["--pitch", "1.5.2"],
    ["--pitch", "1,5,2"],
    ["--pitch="],
    ["--pitch", " 2.5"],
    ["--pitch", "2.5e400"],
]
LOCALES = ["C.UTF-8", "de_DE.UTF-8", "ja_JP.UTF-8"]
JOBS = ["1", "2", "4"]
PREVIOUS = b"previous output\n"


def generate_clouds(folder, points):
    """Generated clouds of every kind, as (name, path)."""
    generator = os.path.join(folder, "generate_cloud")
    subprocess.run(["g++", "-O2", "-std=c++20", "-o", generator,
                    os.path.join(ROOT, "bench", "generate_cloud.cc")], check=True)
    clouds = []
    for kind, name in [("ascii", "cloud.ply"), ("binary", "cloud_float.ply"),
                       ("binary-double", "cloud_double.ply"), ("xyz", "cloud.xyz"),
                       ("las", "cloud.las"), ("las-quarter", "cloud_quarter.las")]:
        path = os.path.join(folder, name)
        with open(path, "wb") as out:
            subprocess.run([generator, str(points), "7", kind], stdout=out, check=True)
        clouds.append(path)
    csv = os.path.join(folder, "cloud.csv")
    with open(os.path.join(folder, "cloud.xyz"), "rb") as xyz, open(csv, "wb") as out:
        out.write(b"X,Y,Z\r\n")
        for line in xyz:
            out.write(line.rstrip(b"\n").replace(b" ", b",") + b"\r\n")
    clouds.append(csv)
    small = os.path.join(folder, "small.ply")
    with open(small, "wb") as out:
        subprocess.run([generator, "50", "3"], stdout=out, check=True)
    clouds.append(small)
    return clouds


def given_inputs():
    inputs = []
    for folder in ["tests/data", "examples"] + sorted(
            os.path.join("fuzz/corpus", d) for d in os.listdir(os.path.join(ROOT, "fuzz/corpus"))):
        full = os.path.join(ROOT, folder)
        for name in sorted(os.listdir(full)):
            path = os.path.join(full, name)
            if os.path.isfile(path):
                inputs.append(path)
    return inputs


def digest(path):
    try:
        with open(path, "rb") as f:
            return hashlib.sha256(f.read()).hexdigest()
    except FileNotFoundError:
        return "missing"


def run_one(binary, case_folder, args, locale):
    """Runs `binary` with `args` in `case_folder`: (status, stdout, stderr, output digest)."""
    output = os.path.join(case_folder, "out.dxf")
    with open(output, "wb") as f:
        f.write(PREVIOUS)
    env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "LANG": locale, "LC_ALL": locale}
    done = subprocess.run([binary] + args, cwd=case_folder, env=env, capture_output=True,
                          timeout=600)
    return done.returncode, done.stdout, done.stderr, digest(output)


DRAWINGS_ONLY = False


def as_new(args):
    """The new binary's arguments for the old one's `args`."""
    if DRAWINGS_ONLY and "--read" not in args and "--any-ply" not in args:
        return ["--read", "window"] + args
    return args


def compare(old, new, case_folder, input_path, args, locale):
    os.makedirs(case_folder, exist_ok=True)
    local = os.path.join(case_folder, os.path.basename(input_path))
    if not os.path.exists(local):
        shutil.copyfile(input_path, local)
    full = args + ([] if "-o" in args else ["-o", "out.dxf"]) + [os.path.basename(input_path)]
    a = run_one(old, case_folder, full, locale)
    b = run_one(new, case_folder, as_new(full), locale)
    if DRAWINGS_ONLY:
        a, b = (a[0], b"", b"", a[3]), (b[0], b"", b"", b[3])
    if a == b:
        return None
    return "%s %s LANG=%s: old status %d, new %d%s%s%s" % (
        os.path.basename(input_path), " ".join(args), locale, a[0], b[0],
        "; stdout differs" if a[1] != b[1] else "", "; stderr differs" if a[2] != b[2] else "",
        "; output differs" if a[3] != b[3] else "")


def compare_batch(old, new, folder, clouds, jobs):
    """Both binaries convert all `clouds` at once, beside them."""
    results = []
    for binary in (old, new):
        batch = os.path.join(folder, "batch_" + jobs)
        shutil.rmtree(batch, ignore_errors=True)
        os.makedirs(batch)
        names = []
        for cloud in clouds:
            shutil.copyfile(cloud, os.path.join(batch, os.path.basename(cloud)))
            names.append(os.path.basename(cloud))
        env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "LANG": "C.UTF-8",
               "LC_ALL": "C.UTF-8"}
        done = subprocess.run([binary, "--read", "any", "-j", jobs] + names, cwd=batch, env=env,
                              capture_output=True, timeout=600)
        outputs = sorted((n, digest(os.path.join(batch, n))) for n in os.listdir(batch))
        if DRAWINGS_ONLY:
            results.append((done.returncode, outputs))
        else:
            results.append((done.returncode, done.stdout, done.stderr, outputs))
    return None if results[0] == results[1] else "batch -j %s differs" % jobs


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("old")
    parser.add_argument("new")
    parser.add_argument("--jobs", type=int, default=4, help="comparisons run at once")
    parser.add_argument("--points", type=int, default=200000, help="in each generated cloud")
    parser.add_argument("--drawings-only", action="store_true",
                        help="compare exit statuses and drawings, not messages")
    options = parser.parse_args()
    global DRAWINGS_ONLY
    DRAWINGS_ONLY = options.drawings_only
    old = os.path.abspath(options.old)
    new = os.path.abspath(options.new)

    work = tempfile.mkdtemp(prefix="pelmora-compare-")
    try:
        clouds = generate_clouds(work, options.points)
        cases = []
        for index, input_path in enumerate(given_inputs() + clouds):
            folder = os.path.join(work, "case_%d" % index)
            for reading in READINGS:
                for flags in FLAGS:
                    for jobs in JOBS:
                        cases.append((folder, input_path, reading + flags + ["-j", jobs],
                                      "C.UTF-8"))
            for locale in LOCALES:
                for pitch in PITCHES:
                    cases.append((folder, input_path, pitch, locale))
            cases.append((folder, input_path, ["-q", "--read", "any"], "C.UTF-8"))
            cases.append((folder, input_path, ["--read", "any", "-o", "-"], "C.UTF-8"))
        differences = []
        with concurrent.futures.ThreadPoolExecutor(options.jobs) as pool:
            # One input's cases run one after another in its folder; inputs run at once.
            by_folder = {}
            for case in cases:
                by_folder.setdefault(case[0], []).append(case)

            def run_folder(folder_cases):
                return [compare(old, new, *case) for case in folder_cases]

            for found in pool.map(run_folder, by_folder.values()):
                differences += [d for d in found if d]
            for found in pool.map(lambda j: compare_batch(old, new, work, clouds, j), JOBS):
                if found:
                    differences.append(found)
        comparisons = len(cases) + len(JOBS)
        print("%d comparisons, %d differences" % (comparisons, len(differences)))
        for difference in differences[:20]:
            print("  " + difference)
        return 1 if differences else 0
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
