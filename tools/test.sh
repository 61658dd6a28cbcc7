#!/usr/bin/env bash
# Installs what is missing, configures, builds and runs every test with CTest:
# the engine tests (also under AddressSanitizer and UndefinedBehaviorSanitizer),
# the window and report tests (headless), the soak test, the two fuzzers,
# clang-tidy and cppcheck, and the web page's tests (in node and in
# headless chromium). Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/install-deps.sh

# The web page (web/dist/), tested against the native build below.
bash web/build.sh

cmake -S tests/fuzz -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build-fuzz --parallel

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DQUORVANE_FUZZER="$PWD/build-fuzz/compute_fuzzer"
cmake --build build --parallel
ctest --test-dir build --output-on-failure --parallel "$(nproc)"
