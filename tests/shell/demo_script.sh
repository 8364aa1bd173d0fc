#!/usr/bin/env bash
# The tour that ./run.sh plays on a machine without a display must keep working.
set -u
game="$1"
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
if ! "$game" --headless --script "$root/scripts/demo.play" --data-dir "$work/data" --shots-dir "$work/shots" --seed 3 >"$work/out.txt" 2>&1; then
  echo "FAIL: scripts/demo.play"; cat "$work/out.txt"; exit 1
fi
count=$(ls "$work/shots" | wc -l)
[ "$count" -eq 7 ] || { echo "FAIL: expected 7 screenshots, got $count"; exit 1; }
echo "ok   scripts/demo.play wrote $count screenshots"
