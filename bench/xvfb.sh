# Sourced by the benchmark scripts that need a private X server.

# bench_folder: a fresh folder in `work`, removed, with the server if one was started, when the
# script exits.
bench_folder() {
  work=$(mktemp -d)
  xvfb_pid=""
  trap 'stop_xvfb "$work"' EXIT
}

# start_xvfb WORK SCREEN [XVFB_ARGUMENTS...]: starts Xvfb with one screen of SCREEN (WxHxD), waits
# for the display number it takes (written into WORK) and exports DISPLAY. The server's process
# id is in xvfb_pid, for the caller's clean-up.
start_xvfb() {
  local work=$1 screen=$2
  shift 2
  Xvfb -displayfd 9 -noreset -nolisten tcp -screen 0 "$screen" "$@" 9>"$work/display" >/dev/null 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
  export DISPLAY=":$(head -n1 "$work/display")"
}

# root_window_session WORK: a session without a desktop of its own, so the picture goes on the
# root window, with its settings store in WORK.
root_window_session() {
  export XDG_CURRENT_DESKTOP=""
  unset WAYLAND_DISPLAY
  export XDG_CONFIG_HOME="$1/config"
}

# stop_xvfb WORK: ends the server and removes WORK; for the caller's EXIT trap.
stop_xvfb() {
  if [ -n "${xvfb_pid:-}" ]; then kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null; fi
  rm -rf "$1"
}
