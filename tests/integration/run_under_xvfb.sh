#!/bin/sh
# Runs a test program on a virtual X server with Qt's X11 plug-in. Exit status 77 (the test is
# skipped) only when xvfb-run is not installed; any other failure is the test's.
# Without a desktop session the test gets a private session bus that ends with it: the toolkit's
# accessibility bridge would otherwise launch one by itself that outlives the test.
if ! command -v xvfb-run >/dev/null 2>&1; then
  echo "xvfb-run is not installed: test skipped"
  exit 77
fi
QT_QPA_PLATFORM=xcb
export QT_QPA_PLATFORM
if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ] && command -v dbus-run-session >/dev/null 2>&1; then
  config="$(cd "$(dirname "$0")/../.." && pwd)/scripts/session-bus.conf"
  exec dbus-run-session --config-file="$config" -- xvfb-run -a -s "-screen 0 1280x1024x24" "$@"
fi
exec xvfb-run -a -s "-screen 0 1280x1024x24" "$@"
