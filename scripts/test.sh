#!/usr/bin/env bash
# Builds and runs every test: unit tests, scenarios, Qt integration tests (offscreen and under Xvfb),
# then the same unit tests and scenarios once more under AddressSanitizer and UBSan, each fuzz target
# of tests/fuzz for a few seconds when clang is installed (BMS_FUZZ_SECONDS, default 5), and a
# Release build. Warnings are errors here. Every stage runs even when an earlier one failed (but for
# those that need its result); the last lines say which stages failed or were skipped, and the exit
# status is non-zero when one failed or when a process started by the tests is still running at the end.
set -uo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)

# Every process started from here carries this mark in its environment, so that whatever is still
# running at the end (a daemon some program started by itself) can be found, named and stopped.
export BMS_TEST_RUN_MARK="bms-test-$$-$RANDOM"

failed=()
skipped=()
# stage NAME COMMAND...: runs the command with errexit in a subshell and records the outcome.
stage() {
  local name=$1
  shift
  echo "== $name"
  # Not in an if: errexit would be off inside the subshell there.
  (set -e; "$@")
  local status=$?
  [ "$status" = 0 ] && return 0
  echo "== $name failed (exit status $status)"
  failed+=("$name")
  return 1
}
skip() {
  echo "== $1 skipped: $2"
  skipped+=("$1 ($2)")
}

build_and_test_dirs() {
  bash scripts/build.sh -DBMS_WERROR=ON
}
run_tests() {
  cd build && ctest --output-on-failure -j"$jobs"
}
sanitizer_tests() {
  cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DBMS_SANITIZE=ON -DBMS_WITH_QT=OFF -DBMS_WERROR=ON >/dev/null
  cmake --build build-asan -j"$jobs" --target bms-unit-tests bms-scenario
  cd build-asan && ASAN_OPTIONS=detect_leaks=1 ctest --output-on-failure -j"$jobs" -R '^(unit-tests|scenarios)$'
}
fuzz_targets() {
  cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBMS_WITH_QT=OFF \
    -DBMS_FUZZ=ON -DBMS_FUZZ_SECONDS="${BMS_FUZZ_SECONDS:-5}" -DBMS_WERROR=ON >/dev/null
  cmake --build build-fuzz -j"$jobs" --target bms-fuzz-seeds bms-fuzz-receive bms-fuzz-settings bms-fuzz-text \
    bms-fuzz-scenario
  cd build-fuzz && ctest --output-on-failure -j"$jobs" -L '^fuzz$'
}
# A user's own build type: the optimiser of a Release build warns where the others do not.
release_build() {
  cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release -DBMS_WERROR=ON >/dev/null
  cmake --build build-release -j"$jobs"
}

nothing_left_running() {
  # This script and the stage's subshell carry the mark too.
  local left pid stage_shell=$BASHPID
  left=$(bash scripts/marked-processes.sh "BMS_TEST_RUN_MARK=$BMS_TEST_RUN_MARK" "$$" "$stage_shell")
  [ -z "$left" ] && return 0
  echo "Still running after the tests:"
  echo "$left" | sed 's/^/  /'
  for pid in $(echo "$left" | cut -d' ' -f1); do kill -KILL "$pid" 2>/dev/null; done
  return 1
}

if stage "build" build_and_test_dirs; then
  stage "tests" run_tests
else
  skip "tests" "the build failed"
fi
stage "sanitizer tests" sanitizer_tests
if command -v clang++ >/dev/null 2>&1; then
  stage "fuzz targets" fuzz_targets
else
  skip "fuzz targets" "clang++ is not installed"
fi
stage "release build" release_build
stage "nothing left running" nothing_left_running

echo
for s in "${skipped[@]}"; do echo "Skipped: $s"; done
for f in "${failed[@]}"; do echo "FAILED: $f"; done
[ ${#failed[@]} -eq 0 ] || exit 1
echo "All stages passed."
