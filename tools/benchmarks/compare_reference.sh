#!/usr/bin/env bash
# Runs the program's receive path (bms-dispatch-benchmark) and the plain Python decoder of the same
# protocol side by side on the same lines, alternating in ROUNDS rounds (the machine's speed drifts
# from minute to minute, so each round's ratio compares runs seconds apart), and prints each round's
# rates and the median ratio.
#
#   tools/benchmarks/compare_reference.sh [BUILD_DIR] [LINES] [ROUNDS]
#
# BUILD_DIR defaults to build/ (configured with Google Benchmark installed); LINES to 400000; ROUNDS
# to 3. The Python decoder is ../shared/bench/reference_decoder.py beside the repository, or
# $REFERENCE_DECODER.
set -euo pipefail
repo="$(cd "$(dirname "$0")/../.." && pwd)"
build="${1:-$repo/build}"
lines="${2:-400000}"
rounds="${3:-3}"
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

echo "== $rounds rounds of: reference decoder (Python), then the program's receive path (headless), $lines lines"
for round in $(seq 1 "$rounds"); do
    python_out="$(python3 "$reference" "$lines")"
    sed -E 's/^([0-9,]+) lines\/s.*/\1/' <<<"$python_out" | tr -d , >"$work/python-$round.txt"
    "$bench" --lines_file="$work/lines.txt" --benchmark_format=json --benchmark_out="$work/bench-$round.json" \
        --benchmark_out_format=json >/dev/null
done
python3 - "$work" "$rounds" <<'PY'
import json, statistics, sys
work, rounds = sys.argv[1], int(sys.argv[2])
ratios = {}
for r in range(1, rounds + 1):
    python_rate = float(open(f"{work}/python-{r}.txt").read())
    print(f"round {r}: {'reference_decoder.py':<40} {python_rate:>12,.0f} lines/s")
    for run in json.load(open(f"{work}/bench-{r}.json"))["benchmarks"]:
        rate = run["items_per_second"]
        ratios.setdefault(run["name"], []).append(rate / python_rate)
        print(f"         {run['name']:<40} {rate:>12,.0f} lines/s  {rate / python_rate:6.2f} x")
print("median ratio over the rounds:")
for name, values in ratios.items():
    print(f"  {name:<40} {statistics.median(values):6.2f} x the Python decoder "
          f"(rounds: {', '.join(f'{v:.2f}' for v in values)})")
PY
