#!/bin/bash
# The watch of the screens that the log-on step leaves on a plain X11 session: CPU time used over a
# period of idle waiting (it sleeps on the X connection, so none is expected), its resident memory
# (goal: under 4 MiB) after the screens changed once and were drawn again, and whether it ends
# with the X server. With SMAPS=1 also the resident memory of each of its mappings.
# Usage: bench/logon-screens.sh BINDIR [SECONDS]   (default 60)
# BINDIR needs valtura-logon, valtura-watch, valtura-reg and valtura_bench_split_screen.
set -eu
bindir=$1
seconds=${2:-60}
here=$(dirname "$0")
. "$here/xvfb.sh"
work=$(mktemp -d)
trap 'kill "$pid" 2>/dev/null; stop_xvfb "$work"' EXIT
mkdir -m 700 "$work/run"
start_xvfb "$work" 5760x1080x24
root_window_session "$work"
export XDG_RUNTIME_DIR="$work/run"
reg() { "$bindir/valtura-reg" ADD "$@" /f >/dev/null; }
# Three pictures for a picture on each screen.
for n in 1 2 3; do
  python3 - "$work/$n.bmp" "$n" <<'PY'
import struct, sys
path, shift = sys.argv[1], int(sys.argv[2]) * 70
w, h = 960, 600
row = bytes(((x + shift) % 256, (x * 3) % 256, (x // 4 + shift) % 256)[c] for x in range(w) for c in range(3))
rows = row * h
header = struct.pack("<2sIHHI", b"BM", 54 + len(rows), 0, 0, 54)
info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, len(rows), 2835, 2835, 0, 0)
open(path, "wb").write(header + info + rows)
PY
  reg 'HKCU\Software\Orvik\Valtura\SlideBmps' /v "$n" /d "$work/$n.bmp"
done
reg 'HKCU\Software\Orvik\Valtura\Settings' /v EachScreen /t REG_DWORD /d 1
# The step ends at once and leaves the watch to a process of its own: that one is measured.
"$bindir/valtura-logon"
sleep 1
pid=$(pgrep -n -f "^$bindir/valtura-watch ")
# The screen split into three monitors: the watch has the root drawn again for them.
"$bindir/valtura_bench_split_screen" "$DISPLAY" 3 1920 1080
sleep 1
ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
before=$(ticks)
sleep "$seconds"
after=$(ticks)
hz=$(getconf CLK_TCK)
rss=$(awk '/^VmRSS/ {print $2}' "/proc/$pid/status")
smaps="$work/smaps"
cp "/proc/$pid/smaps" "$smaps"
awk -v t=$((after - before)) -v hz="$hz" -v s="$seconds" -v rss="$rss" 'BEGIN {
  printf "the watch of the screens over %d s: CPU %.3f s (%.4f %%), resident memory %d KiB (%.2f MiB)\n",
         s, t / hz, 100 * t / hz / s, rss, rss / 1024 }'
kill "$xvfb_pid"
wait "$xvfb_pid" 2>/dev/null || true
xvfb_pid=
for _ in $(seq 20); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
if [ "${SMAPS:-}" = 1 ]; then
  awk '/^[0-9a-f]+-[0-9a-f]+ / {name = $6 == "" ? "[anon]" : $6} /^Rss:/ {rss[name] += $2}
       END {for (n in rss) if (rss[n] > 0) printf "%6d KiB %s\n", rss[n], n}' "$smaps" | sort -rn
fi
if kill -0 "$pid" 2>/dev/null; then echo "still running after the X server ended"; else echo "ended with the X server"; fi
