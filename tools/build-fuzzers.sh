#!/usr/bin/env bash
# Builds every fuzz target (fuzz/*_fuzz.cpp) as a libFuzzer program with
# clang, AddressSanitizer and UndefinedBehaviorSanitizer, into build-fuzz/.
# Installs clang and its fuzzer runtime when they are missing (as root).
set -euo pipefail
cd "$(dirname "$0")/.."
if ! command -v clang++ >/dev/null || ! ls /usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a >/dev/null 2>&1; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update
  apt-get install -y --no-install-recommends clang libclang-rt-dev
fi
jobs=${KA_JOBS:-4}
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DKA_FUZZ=ON -DKA_SANITIZE=OFF -DKA_TESTS=OFF -DKA_BENCH=OFF
cmake --build build-fuzz -j "$jobs"
ls build-fuzz/fuzz/*_fuzz
