#!/usr/bin/env bash
# Installs what is missing, builds, and starts Kestravion.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup-deps.sh
bash scripts/build.sh

echo "Kestravion's libraries are built. The program's window comes with a later step; until then run the tests with scripts/test.sh."
