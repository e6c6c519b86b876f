#!/usr/bin/env bash
# Builds the tool and runs the newest release. Without a BMS at hand (the default), the built-in
# simulator plays the far end on 127.0.0.1:8000 ("Direct network"); set BMS_NO_SIMULATOR=1 to talk
# to a real BMS with the settings saved in build/bms_user.txt.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
exe=build/bms-rv57
if [ "${BMS_NO_SIMULATOR:-0}" != "1" ]; then
  if [ ! -e build/bms_user.txt ]; then
    # Server 127.0.0.1, port 8000, no password, BMC 100000000, English, COM1, Direct network, TCP.
    printf '127.0.0.1,8000,,100000000,0,1,1,1,' > build/bms_user.txt
  fi
  build/bms-simulator --tcp 8000 --network direct &
  sim=$!
  trap 'kill $sim 2>/dev/null || true' EXIT
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display: running under Xvfb (xvfb-run)."
  xvfb-run -a "$exe"
else
  "$exe"
fi
