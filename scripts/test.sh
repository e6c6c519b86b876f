#!/usr/bin/env bash
# Builds and runs every test: unit tests, scenarios, Qt integration tests (offscreen and under Xvfb),
# then the same unit tests and scenarios once more under AddressSanitizer and UBSan.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
jobs=$(nproc)
echo "== sanitizer build"
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DBMS_SANITIZE=ON -DBMS_WITH_QT=OFF >/dev/null
cmake --build build-asan -j"$jobs" --target bms-unit-tests bms-scenario
(cd build-asan && ASAN_OPTIONS=detect_leaks=1 ctest --output-on-failure -j"$jobs" -R '^(unit-tests|scenarios)$')
echo "== tests"
cd build
ctest --output-on-failure -j"$jobs"
