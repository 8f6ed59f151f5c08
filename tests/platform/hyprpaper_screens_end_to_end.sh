#!/bin/bash
# End to end with the real programs in a Hyprland session: with a picture for each screen,
# Valtrun -now lists Hyprland's monitors and gives each its own picture through hyprpaper, from
# left to right, and names them by connector in the store; without hyprpaper running, one picture
# on every monitor. hyprctl is a stand-in that records what it is asked and answers as the real one
# does; hyprpaper is a sleeping process of that name, which is all the switch looks for.
# Usage: hyprpaper_screens_end_to_end.sh BINDIR.
set -u
bindir=$1
status=0
fail() { echo "FAIL: $*"; status=1; }
work=$(mktemp -d /tmp/valtura-hyprpaper.XXXXXX)
hyprpaper_pid=""
cleanup() {
  [ -n "$hyprpaper_pid" ] && kill "$hyprpaper_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -m 700 "$work/run" "$work/config" "$work/bin"
pictures="$work/Bilder, alt"
mkdir "$pictures"

# Listed right monitor first, as Hyprland lists them by id, not by place.
cat > "$work/monitors.json" <<'EOF'
[{"id": 1, "name": "HDMI-A-1", "description": "Dell Inc. DELL U2719D, \"9\"", "width": 2560, "height": 1440,
  "x": 1920, "y": 0, "activeWorkspace": {"id": 2, "name": "2"}, "scale": 1.00, "disabled": false},
 {"id": 0, "name": "eDP-1", "width": 1920, "height": 1080, "x": 0, "y": 180, "scale": 1.25, "disabled": false}]
EOF
cat > "$work/bin/hyprctl" <<EOF
#!/bin/bash
printf '%s|' "\$@" >> "$work/hyprctl.log"
echo >> "$work/hyprctl.log"
if [ "\$1" = monitors ]; then cat "$work/monitors.json"; else echo ok; fi
EOF
chmod +x "$work/bin/hyprctl"
cp "$(command -v sleep)" "$work/bin/hyprpaper"

run() { env -i PATH="$work/bin:/usr/bin:/bin" HOME="$work" XDG_RUNTIME_DIR="$work/run" XDG_CONFIG_HOME="$work/config" \
  WAYLAND_DISPLAY=wayland-1 XDG_CURRENT_DESKTOP=Hyprland HYPRLAND_INSTANCE_SIGNATURE=test "$@"; }

for name in eins zwei; do
  python3 -c 'import struct,sys
row=bytes([0,0,255]*3)+b"\0\0\0"
data=row*2
sys.stdout.buffer.write(b"BM"+struct.pack("<IHHI",54+len(data),0,0,54)+struct.pack("<IiiHHIIiiII",40,3,2,1,24,0,len(data),0,0,0,0)+data)' \
    > "$pictures/$name.bmp"
done
reg() { run "$bindir/valtura-reg" "$@" >/dev/null || fail "valtura-reg $*"; }
reg ADD 'HKCU\Software\Orvik\Valtura\SlideBmps' /v 1 /d "$pictures/eins.bmp" /f
reg ADD 'HKCU\Software\Orvik\Valtura\SlideBmps' /v 2 /d "$pictures/zwei.bmp" /f
reg ADD 'HKCU\Software\Orvik\Valtura\SlideBmps' /v 2Zoom /t REG_DWORD /d 10 /f
reg ADD 'HKCU\Software\Orvik\Valtura\Settings' /v EachScreen /t REG_DWORD /d 1 /f

"$work/bin/hyprpaper" 600 &
hyprpaper_pid=$!
run "$bindir/Valtrun" -now || fail "Valtrun -now with hyprpaper"
expected="monitors|-j|
hyprpaper|preload|$pictures/eins.bmp|
hyprpaper|preload|$pictures/zwei.bmp|
hyprpaper|wallpaper|eDP-1,contain:$pictures/eins.bmp|
hyprpaper|wallpaper|HDMI-A-1,$pictures/zwei.bmp|
hyprpaper|unload|unused|"
[ "$(cat "$work/hyprctl.log")" = "$expected" ] ||
  fail "each monitor did not get its own picture, hyprctl was asked:
$(cat "$work/hyprctl.log")"
screens=$(run "$bindir/valtura-reg" QUERY 'HKCU\Software\Orvik\Valtura\Screens')
for pair in "eDP-1 eins.bmp" "HDMI-A-1 zwei.bmp"; do
  set -- $pair
  echo "$screens" | grep -q "^ *$1 .*$2" || fail "the store does not say that $1 shows $2: $screens"
done

# Without hyprpaper (swaybg would draw instead), the next picture on every monitor.
kill "$hyprpaper_pid"
wait "$hyprpaper_pid" 2>/dev/null
hyprpaper_pid=""
: > "$work/hyprctl.log"
run "$bindir/Valtrun" -now || fail "Valtrun -now without hyprpaper"
grep -q "^hyprpaper|wallpaper|,contain:$pictures/eins.bmp|$" "$work/hyprctl.log" &&
  ! grep -q zwei "$work/hyprctl.log" ||
  fail "without hyprpaper running, one picture was not shown on every monitor:
$(cat "$work/hyprctl.log")"
[ $status = 0 ] && echo "each monitor shows its own picture"
exit $status
