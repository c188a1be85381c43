#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup-deps.sh
bash scripts/build.sh

build_dir=${KESTRAVION_BUILD_DIR:-build}
cd "$build_dir"
# A hung test is stopped after 10 minutes instead of ctest's default 25, so
# one hang cannot eat a CI slot; the slowest test takes well under a minute.
QT_QPA_PLATFORM=offscreen ctest --output-on-failure --parallel "$(nproc)" --timeout 600
