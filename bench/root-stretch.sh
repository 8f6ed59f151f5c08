#!/usr/bin/env bash
# The stretched picture on the X11 root window, against other programs.
# Quality: pictures larger and smaller than a 640x400 screen (a gradient and a photograph-like
# picture), stretched by `Valtrun -now` and read back from the root window, against ImageMagick's
# `-filter Triangle -resize 640x400!` of the same picture, as PSNR in dB (goal: at least 48).
# Speed: `Valtrun -now` stretching a 1920x1200 bitmap to a 1920x1080 screen beside feh, hsetroot
# and xwallpaper doing the same (goal: at most 0.5 times the fastest of them); with "jpeg", a
# 3840x2160 JPEG stretched to the same screen, with the same goal.
# Needs Xvfb, ImageMagick, hyperfine and feh, cjpeg for the JPEG; hsetroot and xwallpaper when
# installed (Debian packages xvfb, imagemagick, hyperfine, feh, hsetroot, xwallpaper,
# libjpeg-turbo-progs).
# Usage: bench/root-stretch.sh [BUILD_DIR [quality|speed|jpeg]]   (default: build, quality and speed)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
part=${2:-both}
cmake --build "$build" --target Valtrun valtura_bench_wallpaper_setup >/dev/null

source bench/xvfb.sh
bench_folder

# bitmap NAME WIDTH HEIGHT KIND: a 24-bit bitmap; KIND gradient or photo (smooth areas, edges,
# fine texture and noise, as a photograph has).
bitmap() {
  python3 - "$work/$1" "$2" "$3" "$4" <<'PY'
import math, random, struct, sys
path, w, h, kind = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), sys.argv[4]
random.seed(11)
stride = (w * 3 + 3) & ~3
rows = []
for y in range(h - 1, -1, -1):  # bottom-up
    row = bytearray()
    for x in range(w):
        if kind == "gradient":
            r, g, b = 255 * x // max(1, w - 1), 255 * y // max(1, h - 1), 255 * (x + y) // max(1, w + h - 2)
        else:
            u, v = x / w, y / h
            base = 120 + 80 * math.sin(6 * u + 2 * v) * math.cos(5 * v)
            edge = 60 if (u - 0.5) ** 2 + (v - 0.45) ** 2 < 0.06 else 0
            texture = 25 * math.sin(x * 0.9) * math.sin(y * 0.7)
            noise = random.gauss(0, 6)
            r = base + edge + texture + noise
            g = base * 0.8 + texture - edge / 2 + noise
            b = 200 - base / 2 + edge + noise
        row += bytes(max(0, min(255, int(c))) for c in (b, g, r))
    rows.append(bytes(row) + b"\0" * (stride - w * 3))
if path.endswith(".ppm"):  # the same picture as a PPM, top-down and unpadded
    rows = [r[: w * 3] for r in reversed(rows)]
    rows = [bytes(b for i in range(0, len(r), 3) for b in (r[i + 2], r[i + 1], r[i])) for r in rows]
    open(path, "wb").write(b"P6\n%d %d\n255\n" % (w, h) + b"".join(rows))
    sys.exit(0)
pixels = b"".join(rows)
header = struct.pack("<2sIHHI", b"BM", 54 + len(pixels), 0, 0, 54)
info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
open(path, "wb").write(header + info + pixels)
PY
}

# psnr A B: the PSNR of two pictures of the same size, in dB, over the three channels.
psnr() {
  compare -metric PSNR "$1" "$2" null: 2>&1 || true
}

if [ "$part" != speed ]; then
echo "Quality on a 640x400 screen, against ImageMagick's Triangle filter:"
start_xvfb "$work" 640x400x24
root_window_session "$work"
for kind in gradient photo; do
  for size in 48x32 200x125 1000x700 1920x1200; do
    name="$kind-$size.bmp"
    bitmap "$name" "${size%x*}" "${size#*x}" "$kind"
    rm -rf "$XDG_CONFIG_HOME"
    "$build/bin/valtura_bench_wallpaper_setup" "$work/$name" stretched
    "$build/bin/Valtrun" -now
    import -window root -depth 8 "$work/root.png"
    convert "$work/$name" -filter Triangle -resize '640x400!' -depth 8 "$work/want.png"
    printf '  %-8s %-9s %s dB\n' "$kind" "$size" "$(psnr "$work/root.png" "$work/want.png")"
  done
done
stop_xvfb_only() { kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null || true; }
stop_xvfb_only
fi
[ "$part" != quality ] || exit 0

start_xvfb "$work" 1920x1080x24
root_window_session "$work"
if [ "$part" = jpeg ]; then
  echo "Speed, a 3840x2160 JPEG stretched to 1920x1080:"
  bitmap big.ppm 3840 2160 photo
  cjpeg -quality 90 -outfile "$work/big.jpg" "$work/big.ppm"
  picture="$work/big.jpg"
else
  echo "Speed, 1920x1200 stretched to 1920x1080:"
  bitmap big.bmp 1920 1200 photo
  picture="$work/big.bmp"
fi
rm -rf "$XDG_CONFIG_HOME"
"$build/bin/valtura_bench_wallpaper_setup" "$picture" stretched
commands=(--command-name Valtrun "$build/bin/Valtrun -now"
          --command-name feh "feh --no-fehbg --bg-scale '$picture'")
others=(feh)
if command -v hsetroot >/dev/null; then
  commands+=(--command-name hsetroot "hsetroot -fill '$picture'")
  others+=(hsetroot)
fi
# xwallpaper reads no bitmaps in some builds: it takes part only when it shows this one.
if command -v xwallpaper >/dev/null && xwallpaper --stretch "$picture" 2>/dev/null; then
  commands+=(--command-name xwallpaper "xwallpaper --stretch '$picture'")
  others+=(xwallpaper)
fi
hyperfine -N --warmup 5 --runs 60 --export-json "$work/result.json" "${commands[@]}"
python3 - "$work/result.json" "${others[@]}" <<'PY'
import json, sys
r = {x["command"]: x for x in json.load(open(sys.argv[1]))["results"]}
for stat in ("mean", "median", "min"):
    v = r["Valtrun"][stat]
    fastest = min(sys.argv[2:], key=lambda name: r[name][stat])
    others = ", ".join(f"{name} {r[name][stat]*1e3:.2f} ms" for name in sys.argv[2:])
    print(f"{stat:>6}: Valtrun -now {v*1e3:.2f} ms; {others}; ratio to {fastest} {v/r[fastest][stat]:.2f} (goal: at most 0.5)")
PY
