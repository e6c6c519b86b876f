#!/usr/bin/env bash
# The flood benchmark of the Qt program both ways: the debug message window closed, then open, each
# ROUNDS times (the machine's speed drifts; compare the rounds).
#
#   tools/benchmarks/flood/run_flood.sh [BUILD_DIR] [RATE] [SECONDS] [ROUNDS]
#
# BUILD_DIR is a build configured with BMS_WITH_QT=ON (default build/); RATE 20000 lines/s, SECONDS
# 10, ROUNDS 2. Extra options for bms-flood-benchmark (--cell-view, --release VERSION) can be given in
# $FLOOD_OPTIONS. Exits 1 if any run lost a flood line.
set -euo pipefail
repo="$(cd "$(dirname "$0")/../../.." && pwd)"
build="${1:-$repo/build}"
rate="${2:-20000}"
seconds="${3:-10}"
rounds="${4:-2}"
bench="$build/bms-flood-benchmark"
[[ -x "$bench" ]] || { echo "no $bench: configure with BMS_WITH_QT=ON and build bms-flood-benchmark" >&2; exit 2; }

status=0
for round in $(seq 1 "$rounds"); do
    for window in "" "--debug-window"; do
        echo "== round $round"
        # shellcheck disable=SC2086
        "$bench" --rate "$rate" --seconds "$seconds" $window ${FLOOD_OPTIONS:-} 2> >(grep -v XDG_RUNTIME_DIR >&2) ||
            status=1
    done
done
exit "$status"
