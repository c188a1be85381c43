#!/usr/bin/env bash
# Configures and builds into build/ (or $KESTRAVION_BUILD_DIR).
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir=${KESTRAVION_BUILD_DIR:-build}
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build "$build_dir" --parallel "$(nproc)"
