#!/usr/bin/env bash
# Installs what is missing, builds the program for /usr and makes its Debian
# package in build-deb/ (the program, desktop entry, icon and help page).
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/install-deps.sh
cmake -S . -B build-deb -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DQUORVANE_BUILD_TESTS=OFF -DQUORVANE_BUILD_BENCH=OFF
cmake --build build-deb --parallel
(cd build-deb && cpack -G DEB)
ls build-deb/*.deb
