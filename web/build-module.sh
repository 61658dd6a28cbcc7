#!/usr/bin/env bash
# Compiles the engine, the command line's writers and web/Module.cpp with
# Debian's emscripten into one JavaScript file with the WebAssembly module
# embedded (it loads in a page, a Web Worker, node, and from file://).
#   web/build-module.sh OUTPUT.js
set -euo pipefail
cd "$(dirname "$0")/.."
out=$1
# Debian's emscripten finds its node modules here when node is not Debian's.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
# em++ does not look in /usr/include: Boost.Math and fmt (both used as
# header-only libraries) through a folder of links.
inc=$(mktemp -d)
trap 'rm -rf "$inc"' EXIT
ln -s /usr/include/boost "$inc/boost"
ln -s /usr/include/fmt "$inc/fmt"
sources=(engine/*.cpp cli/BatchLayout.cpp cli/Columns.cpp cli/CsvReader.cpp cli/Json.cpp cli/Numbers.cpp
         cli/Output.cpp web/Module.cpp web/compat/ExtMath.cpp)
mkdir -p "$(dirname "$out")"
em++ -std=c++20 -O2 -fwasm-exceptions -DFMT_HEADER_ONLY -include web/compat/Compat.h \
  -isystem "$inc" -I. "${sources[@]}" \
  -sMODULARIZE=1 -sEXPORT_NAME=QuorvaneModule -sENVIRONMENT=web,worker,node -sSINGLE_FILE=1 \
  -sALLOW_MEMORY_GROWTH=1 -sPRINTF_LONG_DOUBLE=1 -sFILESYSTEM=0 \
  -sEXPORTED_FUNCTIONS=_quorvane_compute,_quorvane_plot,_quorvane_rows,_quorvane_batch,_quorvane_parse_level,_quorvane_parse_prevalence,_quorvane_set_prevalence,_malloc,_free \
  -sEXPORTED_RUNTIME_METHODS=ccall,UTF8ToString,stringToUTF8,lengthBytesUTF8 \
  -o "$out"
