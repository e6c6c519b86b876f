#!/usr/bin/env bash
# scripts/run.sh without a display and without a desktop session: it says where the picture of the
# virtual display is, keeps that picture fresh, and a Ctrl-C (SIGINT to the whole foreground group, as
# a terminal sends it) stops the program, the simulator, the virtual display, the session bus and the
# capture, the program before the display, leaving no process behind: neither one it started nor one
# that anything it started began by itself (such as a session bus the toolkit would launch).
# Usage: run_script_test.sh SOURCE_DIR BUILD_DIR. Exit 77 (skipped) when Xvfb is not installed.
set -uo pipefail
src=$1
build=$2
command -v Xvfb >/dev/null || { echo "Xvfb is not installed: test skipped"; exit 77; }
log=$(mktemp)
shot="$build/screenshots/virtual_display.png"
rm -f "$shot"
# The first run seeds the settings file with the test's port; a developer's own file stays.
settings="$build/bms_user.txt"
[ -e "$settings" ] && keep_settings=1 || keep_settings=0
forget_settings() { [ "$keep_settings" = 1 ] || rm -f "$settings"; }
fail() {
  echo "FAIL: $*"
  echo "--- run.sh said:"
  cat "$log"
  [ -n "${group:-}" ] && pkill -KILL -g "$group" 2>/dev/null
  for pid in $(marked | cut -d' ' -f1); do kill -KILL "$pid" 2>/dev/null; done
  rm -f "$log"
  forget_settings
  exit 1
}

# A port of its own, so that the test never meets a simulator someone else runs. With job control
# the script runs in a process group of its own with SIGINT not ignored, as a terminal's foreground
# job does.
port=$((20000 + $$ % 20000))
# Every process run.sh starts, and every process those start, carries this mark in its environment.
mark="run-script-test-$$-$RANDOM"
marked() { bash "$src/scripts/marked-processes.sh" "RUN_SCRIPT_TEST_MARK=$mark"; }
set -m
env -u DISPLAY -u WAYLAND_DISPLAY -u DBUS_SESSION_BUS_ADDRESS -u XDG_RUNTIME_DIR RUN_SCRIPT_TEST_MARK="$mark" \
  BMS_RUN_NO_BUILD=1 BMS_BUILD_DIR="$build" BMS_SIMULATOR_PORT="$port" \
  bash "$src/scripts/run.sh" >"$log" 2>&1 &
run=$!
set +m
group=$run

for _ in $(seq 150); do grep -q "Ctrl-C" "$log" && [ -s "$shot" ] && break; sleep 0.1; done
grep -q "Ctrl-C stops the program and the simulator" "$log" || fail "no word on how to stop it"
grep -qF "$shot" "$log" || fail "the picture's path is not printed"
grep -q "Press Start" "$log" || fail "no word on what to press first"
[ -s "$shot" ] || fail "no picture of the virtual display"
[ "$(head -c 8 "$shot" | od -An -tx1 | tr -d ' \n')" = "89504e470d0a1a0a" ] || fail "the picture is not a PNG"
first=$(stat -c %Y.%s "$shot")
fresh=0
for _ in $(seq 100); do
  [ "$(stat -c %Y.%s "$shot" 2>/dev/null)" != "$first" ] && { fresh=1; break; }
  sleep 0.1
done
[ "$fresh" = 1 ] || fail "the picture is not renewed"

for name in bms-rv57 bms-simulator bms-screen-capture; do
  pgrep -g "$group" -f "^$build/$name( |\$)" >/dev/null || fail "$name is not running"
done
pgrep -P "$run" -x Xvfb >/dev/null || fail "Xvfb is not running"
if command -v dbus-daemon >/dev/null; then
  pgrep -P "$run" -x dbus-daemon >/dev/null || fail "run.sh started no session bus of its own"
fi
started=$(pgrep -P "$run" | tr '\n' ' ')

# The printed way of pressing Start on the virtual display opens the link to the simulator.
if command -v xdotool >/dev/null && command -v ss >/dev/null; then
  press=$(sed -n 's/^To press Start there: //p' "$log")
  [ -n "$press" ] || fail "no word on how to press Start on the virtual display"
  env $press >/dev/null 2>&1 || fail "the printed command to press Start failed: $press"
  connected=0
  for _ in $(seq 100); do
    ss -tn state established "( dport = :$port )" | grep -q 127.0.0.1 && { connected=1; break; }
    sleep 0.1
  done
  [ "$connected" = 1 ] || fail "pressing Start as printed opened no link to the simulator"
fi

kill -INT -- "-$group"
for _ in $(seq 100); do kill -0 "$run" 2>/dev/null || break; sleep 0.1; done
kill -0 "$run" 2>/dev/null && fail "run.sh is still running after Ctrl-C"
wait "$run"
status=$?
left=$(pgrep -g "$group" -a)
[ -z "$left" ] || fail "left behind after Ctrl-C: $left"
for pid in $started; do
  kill -0 "$pid" 2>/dev/null && fail "left behind after Ctrl-C: $(ps -o pid=,args= -p "$pid")"
done
left=$(marked)
[ -z "$left" ] || fail "left behind after Ctrl-C: $left"
grep -q "X11 connection broke" "$log" && fail "the virtual display ended before the program"
left=$(pgrep -a -f -- "--tcp $port( |\$)")
[ -z "$left" ] || fail "the simulator is left behind after Ctrl-C: $left"
[ "$status" = 130 ] || fail "run.sh ended with status $status after Ctrl-C"
rm -f "$log"
forget_settings
echo "run.sh: picture kept fresh at $shot; Ctrl-C stopped everything"
