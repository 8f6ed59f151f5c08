#!/usr/bin/env bash
# Times the configuration program from its start until both lists are filled and drawn, over a
# folder of 10,000 bitmaps and a stored sequence of 1,000 of them, against the directory search
# alone over the same folder (each a whole program). Goal: at most three times the search.
# A third run opens the program over two pictures, one of them stored: the fixed cost of starting
# Qt and showing the window, which the data adds to.
# Runs on a private Xvfb at 96 dpi and, as in a desktop session, with a session bus of its own.
# The machine should be otherwise idle: the wall-clock times include the X server's turns. The
# CPU times (user + system) are printed beside them.
# Usage: bench/valtsel-startup.sh [BUILD_DIR]   (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
if [ -z "${VALTURA_BENCH_SESSION:-}" ] && command -v dbus-run-session >/dev/null; then
  VALTURA_BENCH_SESSION=1 exec dbus-run-session -- "$0" "$@"
fi
build=${1:-build}
cmake --build "$build" --target valtura_bench_valtsel_startup valtura_bench_scan_only \
  valtura_bench_sequence_setup >/dev/null

source bench/xvfb.sh
bench_folder
start_xvfb "$work" 1280x1024x24 -dpi 96

mkdir -p "$work/pictures" "$work/two"
XDG_CONFIG_HOME="$work/config-two" "$build/bin/valtura_bench_sequence_setup" "$work/two" 2 1
export XDG_CONFIG_HOME="$work/config" WINDIR="$work/pictures"
"$build/bin/valtura_bench_sequence_setup" "$work/pictures" 10000 1000

hyperfine -N --warmup 3 --runs 30 --export-json "$work/result.json" \
  --command-name ScanDirectories "$build/bin/valtura_bench_scan_only $work/pictures" \
  --command-name Valtsel "$build/bin/valtura_bench_valtsel_startup" \
  --command-name "Valtsel, two pictures" \
  "env XDG_CONFIG_HOME=$work/config-two WINDIR=$work/two $build/bin/valtura_bench_valtsel_startup"

python3 - "$work/result.json" <<'PY'
import json, sys
r = {x["command"]: x for x in json.load(open(sys.argv[1]))["results"]}
for stat in ("mean", "median", "min"):
    s, v = r["ScanDirectories"][stat], r["Valtsel"][stat]
    print(f"{stat:>6}: ScanDirectories {s*1e3:.1f} ms, Valtsel {v*1e3:.1f} ms, ratio {v/s:.2f} (goal: at most 3)")
s, v, e = (r[c]["user"] + r[c]["system"] for c in ("ScanDirectories", "Valtsel", "Valtsel, two pictures"))
print(f"   CPU: ScanDirectories {s*1e3:.1f} ms, Valtsel {v*1e3:.1f} ms, ratio {v/s:.2f}")
m = r["Valtsel, two pictures"]["mean"]
print(f"The fixed start (two pictures): {m*1e3:.1f} ms, CPU {e*1e3:.1f} ms; what the data adds: "
      f"{(r['Valtsel']['mean'] - m)*1e3:.1f} ms, CPU {(v - e)*1e3:.1f} ms")
PY
