#!/bin/sh
# Runs a test program on a virtual X server with Qt's X11 plug-in. Exit status 77 (the test is
# skipped) only when xvfb-run is not installed; any other failure is the test's.
if ! command -v xvfb-run >/dev/null 2>&1; then
  echo "xvfb-run is not installed: test skipped"
  exit 77
fi
QT_QPA_PLATFORM=xcb
export QT_QPA_PLATFORM
exec xvfb-run -a -s "-screen 0 1280x1024x24" "$@"
