#!/bin/bash
# End to end on a real headless sway with two outputs: with a picture for each screen, Valtrun -now
# lists sway's outputs and gives each its own picture, which the swaybg that sway runs shows (read
# back from that process's arguments).
# Usage: sway_screens_end_to_end.sh BINDIR. Exit 77 (skipped) without sway and swaybg.
set -u
bindir=$1
. "$(dirname "$0")/sway_session.sh" sway
status=0
fail() { echo "FAIL: $*"; status=1; }
"${as_user[@]}" mkdir -m 700 "$work/run" "$work/config"

: > "$work/sway.conf"
"${as_user[@]}" env -i PATH=/usr/bin:/bin HOME="$work" XDG_RUNTIME_DIR="$work/run" WLR_BACKENDS=headless \
  WLR_HEADLESS_OUTPUTS=2 WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 sway -c "$work/sway.conf" \
  >"$work/sway.log" 2>&1 &
sway_pid=$!
cleanup() {
  pkill -TERM -P "$sway_pid" 2>/dev/null
  kill "$sway_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
socket=""
for _ in $(seq 50); do
  socket=$(ls "$work"/run/sway-ipc.*.sock 2>/dev/null | head -n1)
  [ -n "$socket" ] && [ -S "$work/run/wayland-1" ] && break
  sleep 0.1
done
[ -n "$socket" ] || { cat "$work/sway.log"; echo "FAIL: sway did not start"; exit 1; }
run() { "${as_user[@]}" env -i PATH=/usr/bin:/bin HOME="$work" XDG_RUNTIME_DIR="$work/run" \
  XDG_CONFIG_HOME="$work/config" WAYLAND_DISPLAY=wayland-1 SWAYSOCK="$socket" XDG_CURRENT_DESKTOP=sway "$@"; }

outputs=$(run swaymsg -t get_outputs --raw | python3 -c 'import json,sys; print(" ".join(sorted(o["name"] for o in json.load(sys.stdin) if o["active"])))')
[ "$(echo $outputs | wc -w)" = 2 ] || fail "sway shows the outputs \"$outputs\""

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
reg ADD 'HKCU\Software\Orvik\Valtura\SlideBmps' /v 2Zoom /t REG_DWORD /d 6 /f
reg ADD 'HKCU\Software\Orvik\Valtura\Settings' /v EachScreen /t REG_DWORD /d 1 /f
run "$bindir/Valtrun" -now || fail "Valtrun -now"

# The outputs lie side by side, so the first (left) one gets the first picture. sway draws the
# backgrounds through swaybg, which it starts with an "-o OUTPUT -i FILE -m MODE" group per output.
read -r left right < <(run swaymsg -t get_outputs --raw | python3 -c 'import json,sys
o=sorted((x["rect"]["x"],x["rect"]["y"],x["name"]) for x in json.load(sys.stdin) if x["active"])
print(o[0][2], o[1][2])')
arguments=""
for _ in $(seq 30); do
  arguments=$(for pid in $(pgrep -x swaybg); do tr '\0' ' ' < "/proc/$pid/cmdline"; echo; done)
  case "$arguments" in *"$work/zwei.bmp"*) break ;; esac
  sleep 0.1
done
case "$arguments" in
  *"-o $left -i $work/eins.bmp -m center"*) ;;
  *) fail "the left output $left does not show eins.bmp centred: $arguments" ;;
esac
case "$arguments" in
  *"-o $right -i $work/zwei.bmp -m fit"*) ;;
  *) fail "the right output $right does not show zwei.bmp fitted: $arguments" ;;
esac
[ $status = 0 ] && echo "each output shows its own picture"
exit $status
