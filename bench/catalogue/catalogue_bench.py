#!/usr/bin/env python3
"""Catalogue benchmark: one run of each program on the same files, with wall
time, CPU time and peak memory (maximum resident set) of each process, as
GNU time reports them. On a shared machine the CPU times compare better.

1. Open and list an archive of 100,000 entries: our catalogue and search
   (tolmera_catalogue_bench list) against `unzip -l`, `7z l` and
   `bsdtar -tf`, all printing to /dev/null. Goal: at least 2x faster than
   the fastest peer.
2. The listing command on the same archive: `tolmera-unzip -l` against
   `unzip -l`, by CPU time. Goal: at most 0.5x the time of `unzip -l`.
   Then the peak memory of `tolmera-unzip -l` on 1,000,000 empty entries,
   read through the central directory and through the local-header scan.
   Goal: at most 64 MiB + 400 bytes per entry.
3. The local-header scan of a 1 GiB installer-like file (4096 bytes of
   prefix, the archive, the 6-byte trailer that makes the end record
   unusable) against `cat FILE > /dev/null`. Twice: with the entries' sizes
   in their local headers (the scan skips their data) and streamed (flag bit
   3, descriptors after the data, so every byte must be searched). Goal: at
   least 0.8x the speed of plain reading.

    bench/catalogue/catalogue_bench.py [BUILD_DIR (default build/native)]

The files go to a temporary folder (about 2.1 GiB) and are removed at the end.
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time
import zipfile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
build = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build", "native")
ours = os.path.join(build, "bench", "catalogue", "tolmera_catalogue_bench")
tool = os.path.join(build, "tools", "unzip", "tolmera-unzip")
for program in (ours, tool):
    if not os.access(program, os.X_OK):
        sys.exit(f"build {os.path.basename(program)} first ({program} missing)")

TRAILER = b"\x01\x00\x00\x00\x00\x00"
PREFIX = bytes(range(256)) * 16


def run(command):
    """One run of `command` under GNU time: wall seconds, CPU seconds (user +
    system), peak resident MiB, and its standard error."""
    with tempfile.NamedTemporaryFile("r") as report:
        process = subprocess.run(["/usr/bin/time", "-f", "%e %U %S %M", "-o", report.name] + command,
                                 stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        if process.returncode != 0:
            sys.exit(f"{command} failed: {process.stderr.decode(errors='replace')}")
        wall, user, system, peak = report.read().split()
    return float(wall), float(user) + float(system), int(peak) / 1024, process.stderr.decode(errors="replace").strip()


def ratio(slower, faster):
    """How many times `faster` beats `slower` (GNU time counts in 10 ms steps)."""
    return slower / max(faster, 0.01)


def show(name, result, ours=None):
    line = f"   {name:16} {result[0]:7.3f} s wall  {result[1]:7.3f} s cpu  {result[2]:7.1f} MiB"
    if ours is not None:
        line += f"  ours {ratio(result[0], ours[0]):5.2f}x faster wall, {ratio(result[1], ours[1]):5.2f}x cpu"
    print(line)


def make_listing_archive(path, count=100_000):
    with zipfile.ZipFile(path, "w", zipfile.ZIP_STORED) as z:
        for i in range(count):
            z.writestr(zipfile.ZipInfo(f"folder{i // 1000:03d}/file{i:06d}.txt", (2024, 5, 1, 12, 0, 0)), b"x")


def make_empty_entries(path, count=1_000_000):
    with zipfile.ZipFile(path, "w", zipfile.ZIP_STORED) as z:
        for i in range(count):
            z.writestr(zipfile.ZipInfo(f"e{i:07d}", (2024, 5, 1, 12, 0, 0)), b"")


def best_of(command, runs=5):
    """The run of `command` with the least CPU time among `runs`."""
    return min((run(command) for _ in range(runs)), key=lambda r: r[1])


class Unseekable:
    """A file that zipfile cannot seek, so it writes data descriptors."""

    def __init__(self, f):
        self.f = f

    def write(self, b):
        return self.f.write(b)

    def flush(self):
        self.f.flush()

    def tell(self):
        raise OSError("not seekable")


def make_installer(path, streamed, entries=64, entry_size=16 << 20):
    block = os.urandom(entry_size)
    with open(path, "wb") as f:
        f.write(PREFIX)
        target = Unseekable(f) if streamed else f
        with zipfile.ZipFile(target, "w", zipfile.ZIP_STORED, allowZip64=False) as z:
            for i in range(entries):
                with z.open(f"payload/part{i:03d}.bin", "w") as entry:
                    entry.write(block)
        f.write(TRAILER)


def warm(path):
    with open(path, "rb") as f:
        while f.read(1 << 24):
            pass


def main():
    work = tempfile.mkdtemp(prefix="tolmera-catalogue-bench-")
    try:
        listing = os.path.join(work, "list100k.zip")
        make_listing_archive(listing)
        warm(listing)
        print(f"1. open and list {listing} ({os.path.getsize(listing) / 2**20:.1f} MiB, 100,000 entries)")
        mine = run([ours, "list", listing])
        show("ours", mine)
        peers = {}
        for name, command in (("unzip -l", ["unzip", "-l", listing]), ("7z l", ["7z", "l", listing]),
                              ("bsdtar -tf", ["bsdtar", "-tf", listing])):
            if shutil.which(command[0]) is None:
                print(f"   {name:16} missing")
                continue
            peers[name] = run(command)
            show(name, peers[name], mine)
        if peers:
            fastest = min(peers, key=lambda n: peers[n][1])
            print(f"   ours against the fastest peer ({fastest}): {ratio(peers[fastest][0], mine[0]):.2f}x wall, "
                  f"{ratio(peers[fastest][1], mine[1]):.2f}x cpu (goal >= 2x)")

        print(f"2. tolmera-unzip -l of the same archive (best CPU time of 5 runs each)")
        listed = best_of([tool, "-l", listing])
        show("tolmera-unzip -l", listed)
        if shutil.which("unzip"):
            theirs = best_of(["unzip", "-l", listing])
            show("unzip -l", theirs)
            print(f"   ours takes {listed[1] / max(theirs[1], 0.01):.2f}x the cpu time of unzip -l (goal <= 0.5x)")
        empty = os.path.join(work, "empty1m.zip")
        make_empty_entries(empty)
        scanned = os.path.join(work, "empty1m-trailer.zip")
        shutil.copyfile(empty, scanned)
        with open(scanned, "ab") as f:
            f.write(TRAILER)
        budget = 64 + 400 * 1_000_000 / 2**20
        for name, path in (("central directory", empty), ("local-header scan", scanned)):
            result = run([tool, "-l", path])
            print(f"   1,000,000 empty entries, {name}: peak {result[2]:.0f} MiB (goal <= {budget:.0f} MiB)")
        os.remove(empty)
        os.remove(scanned)

        for streamed in (False, True):
            installer = os.path.join(work, "installer.exe")
            make_installer(installer, streamed)
            warm(installer)
            size = os.path.getsize(installer)
            kind = "streamed entries (descriptors)" if streamed else "entries with sizes"
            print(f"3. scan a {size / 2**30:.2f} GiB installer-like file, {kind}")
            reading = run(["sh", "-c", f"cat '{installer}' > /dev/null"])
            scan = run([ours, "scan", installer])
            show("cat > /dev/null", reading)
            show("ours (scan)", scan)
            print(f"   [{scan[3]}]")
            print(f"   speed against plain reading: {ratio(reading[0], scan[0]):.2f}x wall, "
                  f"{ratio(reading[1], scan[1]):.2f}x cpu (goal >= 0.8x)")
            os.remove(installer)
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
