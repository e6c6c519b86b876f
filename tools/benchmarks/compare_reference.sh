#!/usr/bin/env bash
# Runs the program's receive path (bms-dispatch-benchmark) and the plain Python decoder of the same
# protocol side by side on the same lines, alternating in ROUNDS rounds (the machine's speed drifts
# from minute to minute, so each round's ratio compares runs seconds apart), and prints each round's
# rates and the median ratio.
#
#   tools/benchmarks/compare_reference.sh [BUILD_DIR] [LINES] [ROUNDS]
#
# BUILD_DIR defaults to build/ (configured with Google Benchmark installed, bms-simulator built
# beside it); LINES to 400000; ROUNDS to 3. Two mixes: the Python decoder's own lines, and the
# simulator's flood cycle recorded from its TCP port; both decoders read the same lines of each. The Python decoder is ../shared/bench/reference_decoder.py beside the repository, or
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

# The second mix: what the simulator sends in a flood (its cycle of run-status, cell and parameter
# frames with changing values, each line with its sequence number), recorded from its TCP port.
simulator="$build/bms-simulator"
[[ -x "$simulator" ]] || { echo "no $simulator: build it beside the benchmark" >&2; exit 2; }
"$simulator" --tcp 0 --port-file "$work/port" --network direct --flood 200000 --flood-seconds $(( (lines + 199999) / 200000 + 1 )) \
    >/dev/null 2>&1 &
simulator_pid=$!
# The simulator is usually stopped already when the trap runs; a failing kill must not become the
# script's exit status under set -e.
trap 'kill "$simulator_pid" 2>/dev/null || true; rm -rf "$work"' EXIT
for _ in $(seq 1 100); do [[ -s "$work/port" ]] && break; sleep 0.05; done
python3 - "$(cat "$work/port")" "$lines" "$work/flood.txt" <<'PY'
import socket, sys
port, count, out = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3]
s = socket.create_connection(("127.0.0.1", port))
data = b""
while data.count(b"\r\n") < count:
    chunk = s.recv(1 << 16)
    if not chunk: break
    data += chunk
# Only the flood lines (they carry the sequence number as a seventh field), the first `count` of them.
lines = [l for l in data.split(b"\r\n")[:-1] if l.count(b",") >= 6][:count]
open(out, "wb").write(b"".join(l + b"\r\n" for l in lines))
PY
kill "$simulator_pid" 2>/dev/null || true

# The Python decoder's own timing loop over a file of lines (its decode function, unchanged).
cat >"$work/time_file.py" <<'PY'
import ast, sys, time
source, path = sys.argv[1], sys.argv[2]
tree = ast.parse(open(source).read())
keep = [n for n in tree.body if isinstance(n, (ast.Import, ast.ImportFrom, ast.FunctionDef))]
scope = {}
exec(compile(ast.Module(body=keep, type_ignores=[]), source, "exec"), scope)
decode, data = scope["decode"], open(path, "rb").read()
n = data.count(b"\r\n")
labels = {}
t = time.perf_counter()
buf = b""
for i in range(0, len(data), 4096):
    buf += data[i:i+4096]
    *lines, buf = buf.split(b"\r\n")
    for ln in lines:
        decode(ln.decode('ascii', 'replace'), labels)
dt = time.perf_counter() - t
print(f"{n/dt:.0f}")
PY

echo "== $rounds rounds of: reference decoder (Python), then the program's receive path (headless), $lines lines;"
echo "   the decoder's own mix, then the simulator's flood mix ($(grep -c $'\r' "$work/flood.txt") lines)"
for round in $(seq 1 "$rounds"); do
    for mix in lines flood; do
        python3 "$work/time_file.py" "$reference" "$work/$mix.txt" >"$work/python-$mix-$round.txt"
        "$bench" --lines_file="$work/$mix.txt" --benchmark_format=json --benchmark_out="$work/bench-$mix-$round.json" \
            --benchmark_out_format=json >/dev/null
    done
done
python3 - "$work" "$rounds" <<'PY'
import json, statistics, sys
work, rounds = sys.argv[1], int(sys.argv[2])
ratios = {}
for r in range(1, rounds + 1):
    for mix in ("lines", "flood"):
        python_rate = float(open(f"{work}/python-{mix}-{r}.txt").read())
        label = "decoder's mix" if mix == "lines" else "flood mix"
        print(f"round {r}, {label}: {'reference_decoder.py':<40} {python_rate:>12,.0f} lines/s")
        for run in json.load(open(f"{work}/bench-{mix}-{r}.json"))["benchmarks"]:
            rate = run["items_per_second"]
            ratios.setdefault((label, run["name"]), []).append(rate / python_rate)
            print(f"         {run['name']:<40} {rate:>12,.0f} lines/s  {rate / python_rate:6.2f} x")
print("median ratio over the rounds:")
for (label, name), values in ratios.items():
    print(f"  {label:<14} {name:<40} {statistics.median(values):6.2f} x the Python decoder "
          f"(rounds: {', '.join(f'{v:.2f}' for v in values)})")
PY
