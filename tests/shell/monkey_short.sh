#!/usr/bin/env bash
# A few thousand monkey actions with fixed seeds, each run on a fresh data folder: one run starts
# tapping while the loading screen is still up, the others once the menu is there. A broken rule,
# a crash or a sanitizer report fails the test; the replay script of a broken rule is kept.
set -u
game="$1"
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
work=$(mktemp -d)
replays="${TMPDIR:-/tmp}/monkey-replays"
mkdir -p "$replays"
trap 'rm -rf "$work"' EXIT
failures=0

run() { # name seed settle_seconds actions
  local name=$1 seed=$2 settle=$3 actions=$4
  {
    echo "boot"
    [ "$settle" != 0 ] && echo "wait $settle"
    echo "monkey $actions $seed"
  } > "$work/$name.play"
  local out rc
  out=$("$game" --headless --script "$work/$name.play" --data-dir "$work/data-$name" --seed "$seed" \
        --clock "2026-01-05 10:00:00" --shots-dir "$replays" 2>&1)
  rc=$?
  if [ "$rc" -ne 0 ] || ! grep -q "nothing broken" <<<"$out"; then
    echo "FAIL $name: exit $rc"
    grep -v "^monkey: marker" <<<"$out" | tail -40
    failures=$((failures + 1))
    return
  fi
  echo "ok   $name: $(grep -o "[0-9]* actions, seed.*" <<<"$out" | tail -1)"
}

run during_loading 101 0 600
run menu_a 102 6 1000
run menu_b 103 6 1000
run menu_c 104 6 1000

[ "$failures" -eq 0 ] || { echo "$failures monkey run(s) failed; replay scripts are in $replays"; exit 1; }
echo "all monkey runs held"
