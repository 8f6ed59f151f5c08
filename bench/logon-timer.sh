#!/bin/bash
# The log-on step waiting for its next change: CPU time used over a period of idle waiting (it
# sleeps on the clock, so none is expected) and its resident memory, from /proc.
# Usage: bench/logon-timer.sh BINDIR [SECONDS]   (default 60)
set -eu
bindir=$1
seconds=${2:-60}
work=$(mktemp -d)
trap 'kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT
mkdir -m 700 "$work/run"
export XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/run"
"$bindir/valtura-reg" ADD 'HKCU\Software\Orvik\Valtura\Settings' /v ChangeEvery /t REG_DWORD /d 60 /f >/dev/null
"$bindir/valtura-logon" --timer &
pid=$!
sleep 1
ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
before=$(ticks)
sleep "$seconds"
after=$(ticks)
hz=$(getconf CLK_TCK)
rss=$(awk '/^VmRSS/ {print $2}' "/proc/$pid/status")
awk -v t=$((after - before)) -v hz="$hz" -v s="$seconds" -v rss="$rss" 'BEGIN {
  printf "waiting log-on step over %d s: CPU %.3f s (%.4f %%), resident memory %d KiB (%.2f MiB)\n",
         s, t / hz, 100 * t / hz / s, rss, rss / 1024 }'
