#!/usr/bin/env bash
# Times the whole `Valtrun -now` drawing a 1920x1080 24-bit bitmap tiled on the root window of an
# X server, beside `feh --no-fehbg --bg-tile` with the same file on the same server.
# Goal: at most half of feh's time. Needs Xvfb and feh (Debian packages xvfb, feh).
# Usage: bench/root-wallpaper.sh [BUILD_DIR]   (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
cmake --build "$build" --target Valtrun valtura_bench_wallpaper_setup >/dev/null

source bench/xvfb.sh
bench_folder
start_xvfb "$work" 1920x1080x24
root_window_session "$work"

picture="$work/wallpaper 1920x1080.bmp"
python3 - "$picture" <<'PY'
import struct, sys, random
w, h = 1920, 1080
random.seed(7)
stride = (w * 3 + 3) & ~3
row_pad = b"\0" * (stride - w * 3)
rows = []
for y in range(h):
    rows.append(bytes((x * 7 + y) & 0xFF for x in range(w * 3)) + row_pad)
pixels = b"".join(rows)
header = struct.pack("<2sIHHI", b"BM", 54 + len(pixels), 0, 0, 54)
info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
open(sys.argv[1], "wb").write(header + info + pixels)
PY
"$build/bin/valtura_bench_wallpaper_setup" "$picture"

hyperfine -N --warmup 10 --runs 150 --export-json "$work/result.json" \
  --command-name Valtrun "$build/bin/Valtrun -now" \
  --command-name feh "feh --no-fehbg --bg-tile '$picture'"

python3 - "$work/result.json" <<'PY'
import json, sys
r = {x["command"]: x for x in json.load(open(sys.argv[1]))["results"]}
for stat in ("mean", "median", "min"):
    f, v = r["feh"][stat], r["Valtrun"][stat]
    print(f"{stat:>6}: feh {f*1e3:.2f} ms, Valtrun -now {v*1e3:.2f} ms, ratio {v/f:.2f} (goal: at most 0.5)")
PY
