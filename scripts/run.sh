#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it. The program has its own build
# folder, build/release, always configured the same way. JOBS sets the compile jobs (default:
# every core).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
jobs=${JOBS:-$(nproc)}
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DAMBER_BUILD_APP=ON -DAMBER_BUILD_TESTS=OFF -DAMBER_BUILD_BENCH=OFF \
      -DAMBER_SANITIZE=OFF -DAMBER_FUZZ=OFF
cmake --build build/release -j "$jobs" --target AmberTrace
exec "build/release/AmberTrace_artefacts/Release/Amber Trace"
