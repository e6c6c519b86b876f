#!/usr/bin/env bash
# Builds and runs every test: unit tests, scenarios, Qt integration tests (offscreen and under Xvfb),
# then the same unit tests and scenarios once more under AddressSanitizer and UBSan, and, when clang is
# installed, each fuzz target of tests/fuzz for a few seconds (BMS_FUZZ_SECONDS, default 5).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
jobs=$(nproc)
echo "== sanitizer build"
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DBMS_SANITIZE=ON -DBMS_WITH_QT=OFF >/dev/null
cmake --build build-asan -j"$jobs" --target bms-unit-tests bms-scenario
(cd build-asan && ASAN_OPTIONS=detect_leaks=1 ctest --output-on-failure -j"$jobs" -R '^(unit-tests|scenarios)$')
echo "== tests"
(cd build && ctest --output-on-failure -j"$jobs")
if command -v clang++ >/dev/null 2>&1; then
  echo "== fuzz targets"
  cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBMS_WITH_QT=OFF \
    -DBMS_FUZZ=ON -DBMS_FUZZ_SECONDS="${BMS_FUZZ_SECONDS:-5}" >/dev/null
  cmake --build build-fuzz -j"$jobs" --target bms-fuzz-seeds bms-fuzz-receive bms-fuzz-settings bms-fuzz-text \
    bms-fuzz-scenario
  (cd build-fuzz && ctest --output-on-failure -j"$jobs" -L '^fuzz$')
else
  echo "== fuzz targets skipped: clang++ is not installed"
fi
