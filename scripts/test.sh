#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test:
#  - the unit and smoke tests under AddressSanitizer and UndefinedBehaviorSanitizer,
#  - the benchmarks (built in Release) once, briefly, as a test,
#  - the libFuzzer targets (built with clang) for a short run each, as tests.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install_deps.sh

jobs=$(nproc)

# libFuzzer needs clang; its targets run inside the test run below.
CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVELMORA_FUZZ=ON -DVELMORA_TESTS=OFF -DVELMORA_BENCH=OFF -DVELMORA_GAME=OFF -DVELMORA_TOOLS=OFF
cmake --build build/fuzz -j "$jobs"

cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELMORA_TESTS=OFF -DVELMORA_GAME=OFF -DVELMORA_TOOLS=OFF
cmake --build build/bench -j "$jobs"

cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVELMORA_SANITIZE=ON -DVELMORA_BENCH=OFF \
  -DVELMORA_FUZZ_BUILD_DIR="$PWD/build/fuzz" -DVELMORA_BENCH_BUILD_DIR="$PWD/build/bench"
cmake --build build/test -j "$jobs"
ctest --test-dir build/test --output-on-failure -j "$jobs"
