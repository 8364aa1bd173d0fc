#!/usr/bin/env bash
# The tour that ./run.sh plays on a machine without a display must keep working.
set -u
game="$1"
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
# Several seeds: the welcome gift is gold for some and cash for others, and the tour must pass
# whichever the player gets.
for seed in 1 2 3 4 5 6; do
  rm -rf "$work/data" "$work/shots"
  if ! "$game" --headless --script "$root/scripts/demo.play" --data-dir "$work/data" --shots-dir "$work/shots" --seed "$seed" >"$work/out.txt" 2>&1; then
    echo "FAIL: scripts/demo.play with seed $seed"; cat "$work/out.txt"; exit 1
  fi
  count=$(ls "$work/shots" | wc -l)
  [ "$count" -eq 7 ] || { echo "FAIL: seed $seed: expected 7 screenshots, got $count"; exit 1; }
  echo "ok   scripts/demo.play with seed $seed wrote $count screenshots"
done

# Without a display and without --headless the game says so and stops, instead of running an
# invisible window forever.
out=$(env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=offscreen timeout 20 "$game" --data-dir "$work/data2" 2>&1); rc=$?
if [ "$rc" -eq 124 ]; then echo "FAIL: the game kept running without a display"; exit 1; fi
[ "$rc" -ne 0 ] || { echo "FAIL: no display, yet exit code 0"; exit 1; }
echo "$out" | grep -q "no display" || { echo "FAIL: no message about the display:"; echo "$out"; exit 1; }
echo "ok   without a display the game stops with: $(echo "$out" | grep "no display" | head -1)"
