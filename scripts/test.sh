#!/usr/bin/env bash
# Builds the program and runs every test: the C++ sources checked against
# .clang-format, a Release build, the whole suite, then the unit and
# end-to-end tests again in a build with AddressSanitizer and
# UndefinedBehaviorSanitizer, a minute of fuzzing of the picture reader, then
# the page (build-web/) and its checks.
# The long soak (label `soak`) runs only when asked: ctest --test-dir build -L soak
set -eu
# Every build of the test command treats a warning as an error.
export GAS_WERROR=ON
# ... and installs what its checks of the package and the spreadsheet need.
export GAS_SETUP=test
source "$(dirname "$0")/setup.sh"
scripts/format.sh --check
# A Release build compiles too (-O3 warns of what -O2 does not).
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DGAS_WERROR=ON
cmake --build build-release
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGAS_SANITIZE=ON -DGAS_BENCH=OFF -DGAS_WERROR=ON
cmake --build build-asan --target gas_tests kit_rgba_tests
ctest --test-dir build --output-on-failure --timeout 600 -j2 -LE soak
ctest --test-dir build-asan --output-on-failure --timeout 900 -j2 -E '^(recorder_cli|window_|soak_|E2eEnergyLong\.|install_check|package_install|docs_pictures|catalogues)'
fuzz/run.sh 60
scripts/web.sh --quiet
tests/web/run.sh
