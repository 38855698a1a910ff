#!/usr/bin/env bash
# Builds the engine, the game and its demo data, then starts the game from
# the demo folder it sits in (arguments are passed on).
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKA_TESTS=OFF
cmake --build build -j "$(nproc)"
exec build/demo/kagame "$@"
