#!/bin/sh
# Runs one fuzz target for a while from a seed corpus drawn from the scenarios:
#   run_fuzz.sh TARGET SEED_MAKER KIND SCENARIO_DIR WORK_DIR SECONDS [MAX_SEEDS]
# The seeds are made afresh in WORK_DIR/KIND-seeds (at most MAX_SEEDS of them, spread over the set:
# every seed is run once before the time counts); what the run finds goes to WORK_DIR/KIND, a
# failing input to WORK_DIR/KIND-crash-* (or -leak-, -timeout-).
set -eu
target=$1 seeds=$2 kind=$3 scenarios=$4 work=$5 seconds=$6 max=${7:-0}
rm -rf "$work/$kind-seeds"
mkdir -p "$work/$kind" "$work/$kind-seeds"
"$seeds" "$kind" "$scenarios" "$work/$kind-seeds" "$max"
exec "$target" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=4096 -max_len=8192 \
  -print_final_stats=1 -artifact_prefix="$work/$kind-" "$work/$kind" "$work/$kind-seeds"
