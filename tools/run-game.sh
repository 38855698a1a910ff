#!/usr/bin/env bash
# Builds the game and its demo data (and the data tools that generate it)
# alone, then starts the game from the demo folder it sits in (arguments are
# passed on). The tests, fuzz targets and benchmarks build with
# tools/build-all.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKA_TESTS=OFF
cmake --build build -j "$(nproc)" --target kagame demo_data
exec build/demo/kagame "$@"
