#!/usr/bin/env bash
# Configures as tools/run-game.sh does and builds everything it leaves out:
# every tool, fuzz target (as a replay program) and benchmark, beside the
# game and its demo data.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKA_TESTS=OFF
cmake --build build -j "$(nproc)"
