#!/bin/bash
# End to end on a real headless wlroots compositor (sway, taken as a compositor without settings of
# its own): Valtrun -now shows the picture through swaybg, a second switch replaces that swaybg
# (the first one ends, by its id), and the log-on step's timer switches on time and ends at 0.
# Usage: swaybg_end_to_end.sh BINDIR. Exit 77 (skipped) without sway and swaybg.
set -u
bindir=$1
. "$(dirname "$0")/sway_session.sh" swaybg
fail() { echo "FAIL: $*"; status=1; }
status=0
run() { "${as_user[@]}" env -i PATH=/usr/bin:/bin HOME="$work" XDG_RUNTIME_DIR="$work/run" \
  XDG_CONFIG_HOME="$work/config" WAYLAND_DISPLAY=wayland-1 XDG_CURRENT_DESKTOP=wlroots "$@"; }
run mkdir -m 700 "$work/run" "$work/config"

printf 'output HEADLESS-1 resolution 320x240\n' > "$work/sway.conf"
"${as_user[@]}" env -i PATH=/usr/bin:/bin HOME="$work" XDG_RUNTIME_DIR="$work/run" WLR_BACKENDS=headless \
  WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 sway -c "$work/sway.conf" >"$work/sway.log" 2>&1 &
sway_pid=$!
cleanup() {
  pkill -TERM -P "$sway_pid" 2>/dev/null
  [ -f "$work/run/valtura-swaybg-wayland-1.pid" ] && kill "$(cat "$work/run/valtura-swaybg-wayland-1.pid")" 2>/dev/null
  [ -n "${timer_pid:-}" ] && kill "$timer_pid" 2>/dev/null
  kill "$sway_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
for _ in $(seq 50); do [ -S "$work/run/wayland-1" ] && break; sleep 0.1; done
[ -S "$work/run/wayland-1" ] || { cat "$work/sway.log"; echo "FAIL: sway did not start"; exit 1; }

# Two pictures (3x2 bitmaps) and a sequence of them.
for name in eins zwei; do
  python3 -c 'import struct,sys
row=bytes([0,0,255]*3)+b"\0\0\0"
data=row*2
sys.stdout.buffer.write(b"BM"+struct.pack("<IHHI",54+len(data),0,0,54)+struct.pack("<IiiHHIIiiII",40,3,2,1,24,0,len(data),0,0,0,0)+data)' \
    > "$work/$name.bmp"
done
reg() { run "$bindir/valtura-reg" "$@" >/dev/null || fail "valtura-reg $*"; }
reg ADD 'HKCU\Software\Orvik\Valtura\SlideBmps' /v 1 /d "$work/eins.bmp" /f
reg ADD 'HKCU\Software\Orvik\Valtura\SlideBmps' /v 2 /d "$work/zwei.bmp" /f
reg ADD 'HKCU\Software\Orvik\Valtura\Settings' /v RandomSequence /t REG_DWORD /d 0 /f

pidfile="$work/run/valtura-swaybg-wayland-1.pid"
shown() { # the running swaybg of the pid file, its executable and the picture it shows
  local pid; pid=$(cat "$pidfile" 2>/dev/null) || return 1
  [ "$(basename "$(readlink "/proc/$pid/exe")")" = swaybg ] || return 1
  tr '\0' ' ' < "/proc/$pid/cmdline"
}

run "$bindir/Valtrun" -now || fail "first Valtrun -now"
first=$(cat "$pidfile" 2>/dev/null)
shown | grep -q -- "-i $work/eins.bmp -m center" || fail "the first picture is not shown by swaybg: $(shown)"
run "$bindir/Valtrun" -now || fail "second Valtrun -now"
second=$(cat "$pidfile" 2>/dev/null)
shown | grep -q -- "-i $work/zwei.bmp" || fail "the second picture is not shown by swaybg: $(shown)"
[ "$first" != "$second" ] || fail "the second switch kept the first swaybg"
sleep 0.3
if [ -n "$first" ] && [ -d "/proc/$first" ] && ! grep -q '^State:.*Z' "/proc/$first/status"; then
  fail "the first swaybg ($first) still runs"
fi

# The timer: one "minute" is one second here; ChangeEvery 2 switches every two seconds.
reg ADD 'HKCU\Software\Orvik\Valtura\Settings' /v ChangeEvery /t REG_DWORD /d 2 /f
run env VALTURA_TIMER_MINUTE=1 "$bindir/valtura-logon" --timer &
timer_pid=$!
sleep 0.5
run env VALTURA_TIMER_MINUTE=1 "$bindir/valtura-logon" --timer && echo "a second timer ended at once" ||
  fail "a second timer in the same session did not end cleanly"
before=$(cat "$pidfile")
sleep 2.2
middle=$(cat "$pidfile")
sleep 2
after=$(cat "$pidfile")
[ "$before" != "$middle" ] && [ "$middle" != "$after" ] || fail "the timer did not switch every interval ($before $middle $after)"
reg ADD 'HKCU\Software\Orvik\Valtura\Settings' /v ChangeEvery /t REG_DWORD /d 0 /f
sleep 2.5
if kill -0 "$timer_pid" 2>/dev/null; then fail "the timer still runs after ChangeEvery 0"; else timer_pid=; fi

[ "$status" = 0 ] && echo "swaybg end to end: passed"
exit "$status"
