#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer and
# runs every test, printing the output of the ones that fail. The engine's
# and the game's libraries are shared (KA_SHARED_LIBS), so each test program
# holds only its own code, and the benchmarks are compiled (not run) so that
# none goes stale. Debug info is line tables only (-g1): sanitizer reports
# keep their file:line frames. The build takes about 3 GB.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKA_SANITIZE=ON -DKA_SHARED_LIBS=ON -DKA_BENCH=ON \
  -DCMAKE_CXX_FLAGS_DEBUG=-g1 -DCMAKE_C_FLAGS_DEBUG=-g1
cmake --build build-test -j "$jobs"
ctest --test-dir build-test --output-on-failure -j "$jobs" --timeout 300
