#!/usr/bin/env bash
# Builds the web page into web/dist/: the engine module and the page's files.
set -euo pipefail
cd "$(dirname "$0")/.."
mkdir -p web/dist
bash web/build-module.sh web/dist/quorvane.js
cp web/page/index.html web/page/style.css web/page/app.js web/page/worker.js web/page/sw.js web/dist/
