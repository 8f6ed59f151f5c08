#!/usr/bin/env bash
# Compares the benchmarks of two commits: every Google Benchmark case and every bench/*.sh script
# that both commits have, run in turns (before, after, before, after, ...) so that the load of
# other work on the machine falls on both alike. Prints a table of the medians, the change and the
# noise (the larger coefficient of variation of the two sides over all runs); a change beyond the
# noise is marked with "!".
# Each side is a commit (checked out into a temporary worktree, removed at the end) or the folder
# of a worktree already checked out; the benchmark targets are built in its build/ with the
# `linux` preset (set CMAKE_CXX_COMPILER_LAUNCHER=ccache beforehand to reuse objects). The
# scripts need what they name themselves (Xvfb, hyperfine, feh, GNU time).
# Usage: bench/compare-commits.sh [--rounds N] [--repetitions N] [--min-time SECONDS]
#                                 [--only REGEX] BEFORE AFTER
#   --only keeps the benchmarks and scripts whose name matches, e.g. --only 'valtrun-startup'.
set -euo pipefail
repo=$(git -C "$(dirname "$0")" rev-parse --show-toplevel)
exec python3 - "$repo" "$@" <<'PY'
import argparse, json, os, re, statistics, subprocess, sys, tempfile

repo = sys.argv[1]
parser = argparse.ArgumentParser(prog="compare-commits.sh")
parser.add_argument("--rounds", type=int, default=3)
parser.add_argument("--repetitions", type=int, default=3)
parser.add_argument("--min-time", default="0.1")
parser.add_argument("--only", default="")
parser.add_argument("before")
parser.add_argument("after")
args = parser.parse_args(sys.argv[2:])
only = re.compile(args.only)

GBENCH = ["store_bench", "scan_bench", "bitmap_bench", "list_editing_bench", "column_click_bench",
          "list_editing_qt_bench"]
SCRIPTS = ["valtrun-startup.sh", "valtsel-startup.sh", "root-wallpaper.sh", "wallpaper-memory.sh"]
# What the scripts build for themselves, built here once beforehand so no run waits on a build.
SCRIPT_TARGETS = ["Valtrun", "valtura_bench_sequence_setup", "valtura_bench_wallpaper_setup",
                  "valtura_bench_scan_only", "valtura_bench_valtsel_startup"]

def run(command, **kw):
    return subprocess.run(command, check=True, text=True, **kw)

work = tempfile.mkdtemp(prefix="compare-commits.")
added = []

def tree(side):
    if os.path.exists(os.path.join(side, ".git")):
        return os.path.abspath(side)
    path = os.path.join(work, f"tree{len(added)}")
    run(["git", "-C", repo, "worktree", "add", "--detach", path, side], stdout=subprocess.DEVNULL)
    added.append(path)
    return path

def build(path):
    run(["cmake", "--preset", "linux", "-DVALTURA_BENCHMARKS=ON"], cwd=path, stdout=subprocess.DEVNULL)
    known = run(["cmake", "--build", "build", "--target", "help"], cwd=path, capture_output=True).stdout
    names = {line.split(":")[0] for line in known.splitlines()}
    targets = [t for t in GBENCH + SCRIPT_TARGETS if t in names]
    command = ["cmake", "--build", "build", "-j2"]
    for t in targets:
        command += ["--target", t]
    run(command, cwd=path, stdout=subprocess.DEVNULL)
    return set(targets)

def cases(path, binary):
    listed = run([os.path.join(path, "build", "bin", binary), "--benchmark_list_tests"],
                 capture_output=True).stdout
    return [name for name in listed.split() if only.search(f"{binary} {name}")]

# One run of a script: every figure of its output, keyed by its line with the figure marked.
def script_figures(path, script):
    out = run([os.path.join(path, "bench", script), os.path.join(path, "build")], capture_output=True).stdout
    figures = {}
    # The scripts print what they measure with decimals; whole numbers are sizes, goals and counts.
    for line in out.splitlines():
        # A temporary folder's name differs in every run and would keep its line from ever
        # matching the same line of another run.
        line = re.sub(r"/tmp/[^\s\"']*", "/tmp/...", line)
        for m in re.finditer(r"\d+\.\d+", line):
            label = re.sub(r"\d+\.\d+", "#", line[:m.start()]) + "[#]" + re.sub(r"\d+\.\d+", "#", line[m.end():])
            key = f"{script}: {' '.join(label.split())}"
            # A line printed once per command (hyperfine's "Time (mean ± σ)") keeps its place in
            # the output as its name, so that each command's figure stays its own.
            n, unique = 1, key
            while unique in figures:
                n += 1
                unique = f"{key} ({n})"
            figures[unique] = float(m.group())
    return figures

try:
    trees = [tree(args.before), tree(args.after)]
    built = [build(t) for t in trees]
    binaries = [b for b in GBENCH if b in built[0] and b in built[1]]
    common = {}
    for b in binaries:
        names = set(cases(trees[1], b))
        common[b] = [n for n in cases(trees[0], b) if n in names]
    scripts = [s for s in SCRIPTS if only.search(s)
               and all(os.path.exists(os.path.join(t, "bench", s)) for t in trees)]

    samples = [{}, {}]  # side -> figure -> values
    for round_ in range(args.rounds):
        for b in binaries:
            if not common[b]:
                continue
            pattern = "^(" + "|".join(re.escape(n) for n in common[b]) + ")$"
            for side, t in enumerate(trees):
                print(f"round {round_ + 1}/{args.rounds}: {b} {'before after'.split()[side]}", file=sys.stderr)
                out = os.path.join(work, "out.json")
                run([os.path.join(t, "build", "bin", b), f"--benchmark_filter={pattern}",
                     f"--benchmark_repetitions={args.repetitions}", f"--benchmark_min_time={args.min_time}",
                     f"--benchmark_out={out}", "--benchmark_out_format=json"],
                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
                for r in json.load(open(out))["benchmarks"]:
                    if r.get("run_type") == "iteration" and "error_occurred" not in r:
                        key = f"{b}: {r['run_name']} ({r['time_unit']})"
                        samples[side].setdefault(key, []).append(r["real_time"])
        for s in scripts:
            for side, t in enumerate(trees):
                print(f"round {round_ + 1}/{args.rounds}: {s} {'before after'.split()[side]}", file=sys.stderr)
                for key, value in script_figures(t, s).items():
                    samples[side].setdefault(key, []).append(value)

    def noise(values):
        return statistics.stdev(values) / statistics.mean(values) if len(values) > 1 and statistics.mean(values) else 0.0
    print(f"before {args.before}, after {args.after}: {args.rounds} rounds, "
          f"{args.repetitions} repetitions of each Google Benchmark case a round; medians")
    print(f"{'benchmark':<90} {'before':>12} {'after':>12} {'change':>8} {'noise':>7}")
    for key, before in samples[0].items():
        after = samples[1].get(key)
        if not after:
            continue
        b, a = statistics.median(before), statistics.median(after)
        change = (a - b) / b if b else 0.0
        spread = max(noise(before), noise(after))
        mark = "!" if abs(change) > spread else ""
        print(f"{key[:90]:<90} {b:>12.4g} {a:>12.4g} {change:>+8.1%} {spread:>7.1%} {mark}")
finally:
    for path in added:
        subprocess.run(["git", "-C", repo, "worktree", "remove", "--force", path])
    subprocess.run(["rm", "-rf", work])
PY
