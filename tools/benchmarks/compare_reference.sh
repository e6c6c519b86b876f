#!/usr/bin/env bash
# Runs the program's receive path (bms-dispatch-benchmark) and the plain Python decoder of the same
# protocol side by side, one after the other in one run, on the same lines, and prints both rates.
#
#   tools/benchmarks/compare_reference.sh [BUILD_DIR] [LINES]
#
# BUILD_DIR defaults to build/ (configured with Google Benchmark installed); LINES to 400000. The
# Python decoder is ../shared/bench/reference_decoder.py beside the repository, or $REFERENCE_DECODER.
set -euo pipefail
repo="$(cd "$(dirname "$0")/../.." && pwd)"
build="${1:-$repo/build}"
lines="${2:-400000}"
reference="${REFERENCE_DECODER:-$repo/../shared/bench/reference_decoder.py}"
bench="$build/bms-dispatch-benchmark"

[[ -x "$bench" ]] || { echo "no $bench: configure with Google Benchmark installed and build it" >&2; exit 2; }
[[ -r "$reference" ]] || { echo "no reference decoder at $reference (set REFERENCE_DECODER)" >&2; exit 2; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# The Python decoder's own lines: its generator, run without its timing loop.
python3 - "$reference" "$lines" "$work/lines.txt" <<'PY'
import ast, sys
source, count, out = sys.argv[1], int(sys.argv[2]), sys.argv[3]
tree = ast.parse(open(source).read())
keep = [n for n in tree.body if isinstance(n, (ast.Import, ast.ImportFrom, ast.FunctionDef))]
scope = {}
exec(compile(ast.Module(body=keep, type_ignores=[]), source, "exec"), scope)
open(out, "wb").write(scope["make"](count))
PY

echo "== reference decoder (Python), $lines lines"
python_out="$(python3 "$reference" "$lines")"
echo "$python_out"
python_rate="$(sed -E 's/^([0-9,]+) lines\/s.*/\1/' <<<"$python_out" | tr -d ,)"

echo "== program receive path (headless), the same lines"
"$bench" --lines_file="$work/lines.txt" --benchmark_format=json --benchmark_out="$work/bench.json" \
    --benchmark_out_format=json >/dev/null
python3 - "$work/bench.json" "$python_rate" <<'PY'
import json, sys
runs = json.load(open(sys.argv[1]))["benchmarks"]
python_rate = float(sys.argv[2])
for run in runs:
    rate = run["items_per_second"]
    print(f'{run["name"]:<42} {rate:>14,.0f} lines/s  {rate / python_rate:6.2f} x the Python decoder')
print(f'{"reference_decoder.py":<42} {python_rate:>14,.0f} lines/s')
PY
