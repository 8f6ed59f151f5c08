#!/usr/bin/env bash
# A picture for each of three 1920x1080 monitors on the X11 root window (one 5760x1080 screen
# split into RandR monitors): `Valtrun -now` with EachScreen set against feh, hsetroot and
# xwallpaper setting one picture per monitor (goal: at most 0.5 times the fastest of them). Each
# picture is 1920x1200 and fills its monitor.
# Needs Xvfb, hyperfine and feh; hsetroot and xwallpaper when installed.
# Usage: bench/root-screens.sh [BUILD_DIR]   (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
cmake --build "$build" --target Valtrun valtura-reg valtura_bench_wallpaper_setup valtura_bench_split_screen >/dev/null

source bench/xvfb.sh
bench_folder

start_xvfb "$work" 5760x1080x24
root_window_session "$work"
"$build/bin/valtura_bench_split_screen" "$DISPLAY" 3 1920 1080
for name in a b c; do
  python3 - "$work/$name.bmp" "$name" <<'PY'
import struct, sys
path, name = sys.argv[1], sys.argv[2]
w, h = 1920, 1200
shift = "abc".index(name) * 60
row = bytearray()
for x in range(w):
    row += bytes(((x + shift) % 256, (x * 3 + shift) % 256, (x // 8 + shift) % 256))
rows = b"".join(bytes((row[i] + y) % 256 for i in range(len(row))) if y % 40 == 0 else bytes(row) for y in range(h))
header = struct.pack("<2sIHHI", b"BM", 54 + len(rows), 0, 0, 54)
info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, len(rows), 2835, 2835, 0, 0)
open(path, "wb").write(header + info + rows)
PY
done
rm -rf "$XDG_CONFIG_HOME"
# A sequence of the three pictures, each filling its monitor, and a picture for each screen.
"$build/bin/valtura_bench_wallpaper_setup" "$work/a.bmp" stretched
reg() { "$build/bin/valtura-reg" ADD "$@" /f >/dev/null; }
sequence='HKCU\Software\Orvik\Valtura\SlideBmps'
reg "$sequence" /v 1Zoom /t REG_DWORD /d 10
reg "$sequence" /v 2 /d "$work/b.bmp"
reg "$sequence" /v 2Zoom /t REG_DWORD /d 10
reg "$sequence" /v 3 /d "$work/c.bmp"
reg "$sequence" /v 3Zoom /t REG_DWORD /d 10
reg 'HKCU\Software\Orvik\Valtura\Settings' /v EachScreen /t REG_DWORD /d 1
reg 'HKCU\Control Panel\desktop' /v WallpaperStyle /d 10

commands=(--command-name Valtrun "$build/bin/Valtrun -now"
          --command-name feh "feh --no-fehbg --bg-fill '$work/a.bmp' '$work/b.bmp' '$work/c.bmp'")
others=(feh)
if command -v hsetroot >/dev/null; then
  # hsetroot draws one picture per call on all monitors: the fairest it can do is one call.
  commands+=(--command-name hsetroot "hsetroot -fill '$work/a.bmp'")
  others+=(hsetroot)
fi
if command -v xwallpaper >/dev/null && xwallpaper --zoom "$work/a.bmp" 2>/dev/null; then
  commands+=(--command-name xwallpaper "xwallpaper --output all --zoom '$work/a.bmp'")
  others+=(xwallpaper)
fi
hyperfine -N --warmup 3 --runs 30 --export-json "$work/result.json" "${commands[@]}"
python3 - "$work/result.json" "${others[@]}" <<'PY'
import json, sys
r = {x["command"]: x for x in json.load(open(sys.argv[1]))["results"]}
for stat in ("mean", "median", "min"):
    v = r["Valtrun"][stat]
    fastest = min(sys.argv[2:], key=lambda name: r[name][stat])
    others = ", ".join(f"{name} {r[name][stat]*1e3:.2f} ms" for name in sys.argv[2:])
    print(f"{stat:>6}: Valtrun -now {v*1e3:.2f} ms; {others}; ratio to {fastest} {v/r[fastest][stat]:.2f} (goal: at most 0.5)")
PY
