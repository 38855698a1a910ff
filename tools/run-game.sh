#!/usr/bin/env bash
# Builds the engine, the game and its demo data, then starts the game.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKA_TESTS=OFF
cmake --build build -j "$(nproc)"
if [ -x build/game/app/game ]; then
  exec build/game/app/game "$@"
fi
echo "Built the engine libraries. The program 'game' arrives with the application layer; there is nothing to start yet."
