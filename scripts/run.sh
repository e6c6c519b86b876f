#!/usr/bin/env bash
# Builds the tool and runs the newest release. Without a BMS at hand (the default), the built-in
# simulator plays the far end on 127.0.0.1:8000 ("Direct network"); set BMS_NO_SIMULATOR=1 to talk
# to a real BMS with the settings saved in build/bms_user.txt. Without a display the window runs on
# a virtual one (Xvfb), and a picture of it is kept fresh in build/screenshots/. Ctrl-C stops the
# program and everything this script started.
#   BMS_RUN_NO_BUILD=1   use the executables already built
#   BMS_BUILD_DIR        where they are (default build)
#   BMS_SIMULATOR_PORT   the simulator's port (default 8000; the first run's settings name it)
set -euo pipefail
cd "$(dirname "$0")/.."
[ "${BMS_RUN_NO_BUILD:-0}" = "1" ] || bash scripts/build.sh
build=$(cd "${BMS_BUILD_DIR:-build}" && pwd)
exe=$build/bms-rv57
port=${BMS_SIMULATOR_PORT:-8000}
screenshot="$build/screenshots/virtual_display.png"
capture_seconds=3

# Everything started here, in start order; stopped one by one in reverse order on any exit (Ctrl-C
# included), each given up to 5 s to end before it is killed: the program ends before the virtual
# display and the session bus it uses.
started=()
run_dir=$(mktemp -d)
stop_one() {
  local pid=$1
  kill "$pid" 2>/dev/null || return 0
  for _ in $(seq 50); do
    kill -0 "$pid" 2>/dev/null || return 0
    sleep 0.1
  done
  kill -KILL "$pid" 2>/dev/null || true
}
stop_all() {
  trap - EXIT INT TERM HUP
  local i
  for ((i = ${#started[@]} - 1; i >= 0; i--)); do stop_one "${started[i]}"; done
  wait 2>/dev/null || true
  rm -rf "$run_dir"
}
trap stop_all EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP

# What the program needs of a desktop session, when there is none. Without a session bus the
# toolkit's accessibility bridge would start one by itself that nothing here owns or stops.
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  mkdir -m 700 "$run_dir/runtime"
  export XDG_RUNTIME_DIR=$run_dir/runtime
fi
if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ]; then
  if command -v dbus-daemon >/dev/null 2>&1; then
    # A session of its own, so that a Ctrl-C on the terminal reaches it only through stop_all.
    setsid dbus-daemon --config-file="$PWD/scripts/session-bus.conf" --address="unix:dir=$run_dir" --nofork \
      --nopidfile --print-address=3 3>"$run_dir/bus-address" 2>/dev/null &
    started+=($!)
    for _ in $(seq 50); do [ -s "$run_dir/bus-address" ] && break; sleep 0.1; done
    DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$run_dir/bus-address")
  fi
  # Without dbus-daemon, an address that leads nowhere keeps the program from starting a bus.
  export DBUS_SESSION_BUS_ADDRESS=${DBUS_SESSION_BUS_ADDRESS:-unix:path=$run_dir/no-session-bus}
fi

if [ "${BMS_NO_SIMULATOR:-0}" != "1" ]; then
  if [ ! -e "$build/bms_user.txt" ]; then
    # Server 127.0.0.1, the simulator's port, no password, BMC 100000000, English, COM1, Direct
    # network, TCP.
    printf '127.0.0.1,%s,,100000000,0,1,1,1,' "$port" > "$build/bms_user.txt"
  fi
  "$build/bms-simulator" --tcp "$port" --network direct &
  started+=($!)
  sleep 0.3
  kill -0 "${started[-1]}" 2>/dev/null || { echo "The simulator could not listen on 127.0.0.1:$port."; exit 1; }
  echo "The simulator plays the BMS on 127.0.0.1:$port (Direct network, any BMC number, no password)."
fi

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  # Xvfb picks a free display number and writes it to the descriptor.
  display_file=$run_dir/display
  # In a session of its own: a Ctrl-C on the terminal must not end the display under the program.
  setsid Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$display_file" 2>/dev/null &
  started+=($!)
  for _ in $(seq 100); do [ -s "$display_file" ] && break; sleep 0.1; done
  display=$(tr -d '\n' < "$display_file")
  [ -n "$display" ] || { echo "Xvfb did not start."; exit 1; }
  export DISPLAY=":$display" QT_QPA_PLATFORM=xcb
  "$exe" &
  started+=($!)
  program=$!
  mkdir -p "$build/screenshots"
  sleep 1
  "$build/bms-screen-capture" "$screenshot" "$capture_seconds" &
  started+=($!)
  echo "No display: the window runs on the virtual display $DISPLAY (Xvfb)."
  echo "A picture of it is saved every $capture_seconds s to: $screenshot"
  echo "(Open it with an image viewer; a VNC server on $DISPLAY would let you use the window.)"
  # The main window opens at the top left of the screen; its Start button's centre lies here.
  echo "To press Start there: DISPLAY=$DISPLAY xdotool mousemove 678 19 click 1"
else
  "$exe" &
  started+=($!)
  program=$!
fi
if [ "${BMS_NO_SIMULATOR:-0}" != "1" ]; then
  echo "Press Start in the main window to connect. Ctrl-C stops the program and the simulator."
else
  echo "Set the link in the main window and press Start. Ctrl-C stops the program."
fi
# wait returns when the program ends, or at once when Ctrl-C's trap runs.
wait "$program" || true
