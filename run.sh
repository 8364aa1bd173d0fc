#!/usr/bin/env bash
# Installs what is missing, builds the release preset and starts the game.
# Without a display the game runs headless through scripts/demo.play and writes screenshots to out/.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
cmake --preset release
cmake --build --preset release -j "$(nproc)"
game=build/release/app/prize-arcade
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec "$game" "$@"
fi
mkdir -p out
echo "run.sh: no display found; playing scripts/demo.play headless, screenshots go to $(pwd)/out/"
exec "$game" --headless --script scripts/demo.play --shots-dir out "$@"
