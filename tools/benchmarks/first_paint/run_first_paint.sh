#!/usr/bin/env bash
# First paint of the program's main window against a bare Qt widgets window, in ROUNDS alternating
# rounds under one Xvfb server; prints each round, the medians and their ratios: the time from the
# start of main (the figure the goal is set on: it includes making the window's widgets) and from
# the event loop's start.
#
#   tools/benchmarks/first_paint/run_first_paint.sh [BUILD_DIR] [ROUNDS]
set -euo pipefail
repo="$(cd "$(dirname "$0")/../../.." && pwd)"
build="${1:-$repo/build}"
rounds="${2:-11}"
bench="$build/bms-first-paint-benchmark"
[[ -x "$bench" ]] || { echo "no $bench: configure with BMS_WITH_QT=ON and build it" >&2; exit 2; }
exec xvfb-run -a -s "-screen 0 1280x1024x24" bash -s "$bench" "$rounds" <<'SH'
bench="$1"; rounds="$2"
bare=(); prog=()
for r in $(seq 1 "$rounds"); do
    b=$(QT_QPA_PLATFORM=xcb "$bench" --bare 2>/dev/null | sed -E 's/first paint ([0-9]+) ms after exec, ([0-9]+) ms.*/\1,\2/')
    p=$(QT_QPA_PLATFORM=xcb "$bench" 2>/dev/null | sed -E 's/first paint ([0-9]+) ms after exec, ([0-9]+) ms.*/\1,\2/')
    echo "round $r: bare Qt window ${b#*,} ms after main (${b%,*} after exec), program ${p#*,} ms (${p%,*})"
    bare+=("$b"); prog+=("$p")
done
python3 - "${bare[*]}" "${prog[*]}" <<'PY'
import statistics, sys
bare = [tuple(float(x) for x in v.split(",")) for v in sys.argv[1].split()]
prog = [tuple(float(x) for x in v.split(",")) for v in sys.argv[2].split()]
for i, what in ((1, "after main"), (0, "after exec")):
    b, p = statistics.median(v[i] for v in bare), statistics.median(v[i] for v in prog)
    print(f"median {what}: bare Qt window {b:.0f} ms, program {p:.0f} ms, ratio {p / max(b, 1):.2f}")
PY
SH
