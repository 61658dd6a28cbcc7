#!/usr/bin/env bash
# Installs what is missing (emscripten, nodejs, chromium from Debian; the
# page's npm packages from the lockfile), builds the web page into
# web/dist/ and serves it on http://127.0.0.1:8000/ for a look (Ctrl+C ends).
# web/dist/ is a static site: copy it to any static host, or open
# web/dist/index.html from a folder.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
bash web/build.sh
port=${PORT:-8000}
echo "Serving web/dist/ on http://127.0.0.1:$port/ (Ctrl+C ends)"
cd web/dist
exec python3 -m http.server "$port" --bind 127.0.0.1
