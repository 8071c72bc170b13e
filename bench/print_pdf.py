#!/usr/bin/env python3
"""Whole-process benchmark of printing to PDF.

Every MIDI file of the corpus is imported with Midlane (the program's default
import settings) into a score file; then `melvora /pt score.qnd PDF "" out.pdf`
is timed as a whole process against a general score writer converting the
same MIDI file to PDF (`mscore3 -o out.pdf in.mid`). The two run in turn,
A B A B ..., after a warm-up; each pair gives a ratio, and the medians are
printed per file and over the corpus. Generated scores of 1 to 50 pages show
the cost of one page, the cost per page and the peak memory.

usage: print_pdf.py BUILD_DIR CORPUS_DIR [RUNS]  (the corpus folder or its midi folder)
"""
import ctypes
import os
import shutil
import statistics
import struct
import subprocess
import sys
import tempfile
import time


def run(argv, env):
    """Runs argv to its end; (wall seconds, cpu seconds, peak MiB, status)."""
    start = time.perf_counter()
    proc = subprocess.Popen(argv, env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(proc.pid, 0)
    wall = time.perf_counter() - start
    proc.returncode = os.waitstatus_to_exitcode(status)
    return wall, usage.ru_utime + usage.ru_stime, usage.ru_maxrss / 1024.0, proc.returncode


def import_command(build, source, target, env):
    """The score File/MIDI-Import makes with its default settings: the
    library with the sheet's options, then the import's layout (systems
    wider than the printable width split)."""
    tool = os.path.join(build, "bin", "bench_import_command")
    result = subprocess.run([tool, "--write-score", source, target], env=env, stdout=subprocess.DEVNULL,
                            stderr=subprocess.PIPE, text=True)
    if result.returncode != 0:
        raise SystemExit(f"import of {source} failed: {result.stderr.strip()}")


def import_midi(lib, source, target):
    convert = lib.ConvertMIDToQND
    convert.restype = ctypes.c_int
    result = convert(source.encode(), None, None, None, ctypes.c_size_t(0), target.encode(),
                     None, None, None, None, None, 0)
    if result != 1:
        raise SystemExit(f"import of {source} failed with {result}")


def midi_of_bars(path, bars):
    """A one-track MIDI file of crotchets, four to a bar."""
    events = bytearray()
    for i in range(bars * 4):
        key = 60 + (i * 5) % 17
        events += bytes([0x00, 0x90, key, 80, 0x83, 0x60, 0x80, key, 0])
    events += bytes([0x00, 0xFF, 0x2F, 0x00])
    with open(path, "wb") as f:
        f.write(b"MThd" + struct.pack(">IHHH", 6, 0, 1, 480))
        f.write(b"MTrk" + struct.pack(">I", len(events)) + events)


def pdf_pages(path):
    try:
        out = subprocess.run(["pdfinfo", path], capture_output=True, text=True).stdout
    except FileNotFoundError:
        return 0
    for line in out.splitlines():
        if line.startswith("Pages:"):
            return int(line.split()[1])
    return 0


def main():
    raw = "--raw" in sys.argv
    args = [a for a in sys.argv[1:] if a != "--raw"]
    if len(args) < 2:
        raise SystemExit(__doc__)
    build, corpus = args[0], args[1]
    runs = int(args[2]) if len(args) > 2 else 5
    melvora = os.path.join(build, "bin", "melvora")
    lib = ctypes.CDLL(os.path.join(build, "bin", "libmidlane.so"))
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    work = tempfile.mkdtemp(prefix="print-pdf-bench-")
    try:
        general = shutil.which("mscore3")
        print(f"whole process, {runs} runs after one warm-up, medians; ratio = general writer / melvora, pair by pair; "
              f"{'the library' if raw else 'the import command'}'s scores")
        if general:
            print(f"{'file':28} {'pages':>5} {'melvora s':>10} {'cpu s':>7} {'MiB':>6} {'mscore3 s':>10} {'ratio':>7}")
        ratios = []
        # The corpus, or its midi folder itself.
        midi = os.path.join(corpus, "midi")
        if not os.path.isdir(midi):
            midi = corpus
        for name in sorted(os.listdir(midi)):
            if not name.lower().endswith(".mid"):
                continue
            source = os.path.join(midi, name)
            score = os.path.join(work, name[:-4] + ".qnd")
            if raw:
                import_midi(lib, source, score)
            else:
                import_command(build, source, score, env)
            ours = [melvora, "/pt", score, "PDF", "", os.path.join(work, "a.pdf")]
            theirs = [general, "-o", os.path.join(work, "b.pdf"), source] if general else None
            run(ours, env)
            if theirs:
                run(theirs, env)
            a, b, pairs = [], [], []
            for _ in range(runs):
                a.append(run(ours, env))
                if theirs:
                    b.append(run(theirs, env))
                    pairs.append(b[-1][0] / a[-1][0])
            pages = pdf_pages(os.path.join(work, "a.pdf"))
            line = (f"{name[:28]:28} {pages:5} {statistics.median(x[0] for x in a):10.3f} "
                    f"{statistics.median(x[1] for x in a):7.3f} {statistics.median(x[2] for x in a):6.1f}")
            if theirs:
                ratio = statistics.median(pairs)
                ratios.append(ratio)
                line += f" {statistics.median(x[0] for x in b):10.3f} {ratio:7.2f}"
            print(line, flush=True)
        if ratios:
            print(f"median ratio {statistics.median(ratios):.2f}, lowest {min(ratios):.2f} over {len(ratios)} files")
        else:
            print("mscore3 is not installed: no ratios")

        print(f"{'generated score':28} {'pages':>5} {'wall s':>10} {'cpu s':>7} {'MiB':>6} {'ms/page':>10}")
        for bars in (4, 600, 1200, 2400):
            source = os.path.join(work, f"bars{bars}.mid")
            score = os.path.join(work, f"bars{bars}.qnd")
            midi_of_bars(source, bars)
            import_midi(lib, source, score)
            argv = [melvora, "/pt", score, "PDF", "", os.path.join(work, "c.pdf")]
            run(argv, env)
            timed = [run(argv, env) for _ in range(runs)]
            pages = pdf_pages(os.path.join(work, "c.pdf"))
            wall = statistics.median(x[0] for x in timed)
            print(f"{str(bars) + ' bars':28} {pages:5} {wall:10.3f} {statistics.median(x[1] for x in timed):7.3f} "
                  f"{max(x[2] for x in timed):6.1f} {1000 * wall / max(1, pages):10.2f}", flush=True)
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
