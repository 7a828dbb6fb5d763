#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DAMBER_BUILD_TESTS=OFF -DAMBER_BUILD_BENCH=OFF
cmake --build build/release --target AmberTrace
exec "build/release/AmberTrace_artefacts/Release/Amber Trace"
