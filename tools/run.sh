#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it from the
# repository root, where Help finds HTML/index.html.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build --parallel --target quorvane
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" && -z "${QT_QPA_PLATFORM:-}" ]]; then
  echo "Quorvane is built (build/quorvane) but needs a graphical session to run: neither DISPLAY nor WAYLAND_DISPLAY is set." >&2
  exit 1
fi
exec ./build/quorvane
