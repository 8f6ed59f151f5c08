#!/usr/bin/env bash
# Measures the peak memory (maximum resident set) of `Valtrun -now` drawing pictures on the root
# window of a 1920x1080 X server: pictures whose headers claim far more pixels than the screen
# shows, beside a screen-sized one. Showing a picture should need memory for the screen, not for
# what a header claims. Needs Xvfb and GNU time (Debian packages xvfb, time).
# Usage: bench/wallpaper-memory.sh [BUILD_DIR]   (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
cmake --build "$build" --target Valtrun valtura_bench_wallpaper_setup >/dev/null

source bench/xvfb.sh
bench_folder
start_xvfb "$work" 1920x1080x24
root_window_session "$work"

python3 - "$work" <<'PY'
import struct, sys
work = sys.argv[1]

def bitmap(name, width, height, bits, compression, palette, pixels):
    offset = 54 + 4 * len(palette)
    header = struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, compression, len(pixels), 2835, 2835,
                       len(palette), 0)
    with open(f"{work}/{name}", "wb") as f:
        f.write(header + info + b"".join(struct.pack("<I", c) for c in palette) + pixels)

grey = [c * 0x010101 for c in range(256)]
# 56 bytes: a run-length header that claims 16384 x 16384 and a stream that ends at once.
bitmap("claim.bmp", 16384, 16384, 8, 1, [], b"\0\1")
# 16384 x 16384 run-length pixels, every one of them encoded: 65 runs and a line end a row.
row = b"".join(bytes((255, i % 256)) for i in range(64)) + bytes((64, 7)) + b"\0\0"
bitmap("rle.bmp", 16384, 16384, 8, 1, grey, row * 16383 + row[:-2] + b"\0\1")
# 16384 x 16384 pixels of one bit: 32 MiB of file, 1 GiB decoded whole.
bitmap("onebit.bmp", 16384, -16384, 1, 0, [0x2060A0, 0xF0C010], (b"\x0f" * 2048) * 16384)
# What the screen shows, 24 bits.
bitmap("screen.bmp", 1920, 1080, 24, 0, [], bytes((x * 7) & 0xFF for x in range(5760)) * 1080)
PY

measure() {
  local name=$1 what=$2
  rm -rf "$XDG_CONFIG_HOME"
  "$build/bin/valtura_bench_wallpaper_setup" "$work/$name"
  local status=0
  /usr/bin/time -f "%M" -o "$work/rss" "$build/bin/Valtrun" -now 2>"$work/errors" || status=$?
  printf '%-52s peak %8.1f MiB, exit %d %s\n' "$what" "$(awk 'END {print $1 / 1024}' "$work/rss")" "$status" \
    "$(head -c 120 "$work/errors")"
}
measure screen.bmp "1920x1080, 24 bits (5.9 MiB)"
measure onebit.bmp "16384x16384, 1 bit (32 MiB)"
measure rle.bmp "16384x16384, run-length, every pixel set (2.1 MiB)"
measure claim.bmp "16384x16384 claimed by 56 bytes of run-length"
