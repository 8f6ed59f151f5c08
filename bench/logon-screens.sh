#!/bin/bash
# The log-on step on a plain X11 session, watching the screens: CPU time used over a period of
# idle waiting (it sleeps on the X connection, so none is expected), its resident memory, and
# whether it ends with the X server.
# Usage: bench/logon-screens.sh BINDIR [SECONDS]   (default 60)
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
"$bindir/valtura-reg" ADD 'HKCU\Software\Orvik\Valtura\Settings' /v EachScreen /t REG_DWORD /d 1 /f >/dev/null
# The step ends at once and leaves the watch to a process of its own: that one is measured.
"$bindir/valtura-logon"
sleep 1
pid=$(pgrep -n -f "^$bindir/valtura-logon\$")
ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
before=$(ticks)
sleep "$seconds"
after=$(ticks)
hz=$(getconf CLK_TCK)
rss=$(awk '/^VmRSS/ {print $2}' "/proc/$pid/status")
awk -v t=$((after - before)) -v hz="$hz" -v s="$seconds" -v rss="$rss" 'BEGIN {
  printf "log-on step watching the screens over %d s: CPU %.3f s (%.4f %%), resident memory %d KiB (%.2f MiB)\n",
         s, t / hz, 100 * t / hz / s, rss, rss / 1024 }'
kill "$xvfb_pid"
wait "$xvfb_pid" 2>/dev/null || true
xvfb_pid=
for _ in $(seq 20); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$pid" 2>/dev/null; then echo "still running after the X server ended"; else echo "ended with the X server"; fi
