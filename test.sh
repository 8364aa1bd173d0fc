#!/usr/bin/env bash
# Installs what is missing, builds the debug preset (sanitizers on) and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
cmake --preset debug
cmake --build --preset debug -j "$(nproc)"
cd build/debug
ctest --output-on-failure -j "$(nproc)" "$@"
