#!/usr/bin/env bash
# Times Valtsel.exe under Wine from its start until both lists are filled and drawn, over a folder
# of 10,000 bitmaps and a stored sequence of 1,000 of them, against the directory search alone over
# the same folder in the same process. Goal: at most three times the search.
# Beside them, in processes of their own, the floor under the window's share: an empty window made,
# shown and painted once, which is Wine's own cost of a process's first window.
# Runs in a Wine prefix of its own inside the build folder, on a private Xvfb at 96 dpi.
# Usage: bench/win32/valtsel-startup.sh [BUILD_DIR] [RUNS]   (default: build-windows, 15)
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build-windows}
runs=${2:-15}
cmake --build "$build" --target valtura_bench_valtsel_startup >/dev/null

source bench/xvfb.sh
work=$(mktemp -d)
xvfb_pid=""
trap 'wineserver -k 2>/dev/null || true; stop_xvfb "$work"' EXIT
start_xvfb "$work" 1280x1024x24 -dpi 96
export WINEPREFIX="$PWD/$build/bench-wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
wineboot --init >/dev/null 2>&1 || true
program="$build/bin/valtura_bench_valtsel_startup.exe"
folder='C:\valtura-bench'
wine "$program" --setup "$folder" 10000 1000
wineserver --persistent </dev/null >/dev/null 2>&1 || true
for run in $(seq 0 "$runs"); do
  line=$(VALTURA_BENCH_FOLDER="$folder" WINEDEBUG=-all timeout 120 wine "$program" | tr -d '\r')
  bare=$(WINEDEBUG=-all timeout 120 wine "$program" --bare-window | tr -d '\r')
  # The first run warms the file cache and Wine's own start-up, as a warm-up run does.
  [ "$run" -gt 0 ] && echo "$line $bare"
done | python3 -c '
import statistics, sys
rows = [tuple(map(float, line.split())) for line in sys.stdin if line.strip()]
scan = statistics.median(r[0] for r in rows)
window = statistics.median(r[1] for r in rows)
bare = statistics.median(r[2] for r in rows)
print(f"{len(rows)} runs, medians: directory search {scan:.1f} ms, Valtsel.exe until both lists are drawn "
      f"{window:.1f} ms, ratio {window/scan:.2f} (goal: at most 3); an empty window alone {bare:.1f} ms")
'
