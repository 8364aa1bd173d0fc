#!/usr/bin/env bash
# A long monkey campaign with fresh seeds: runs of CHUNK actions, JOBS at a time, each on a fresh
# data folder with its own game seed and start date, until ACTIONS actions have been played.
# Prints each run, then the total, the actions per second and every broken run with its replay.
#
# usage: scripts/soak.sh ACTIONS [JOBS] [CHUNK]     (defaults: 4 jobs, 20000 actions a run)
#   GAME=path/to/prize-arcade to use another binary (default: the newer of build/release and
#   build/rel-release)
set -u
total=${1:?usage: scripts/soak.sh ACTIONS [JOBS] [CHUNK]}
jobs=${2:-4}
chunk=${3:-20000}
root=$(cd "$(dirname "$0")/.." && pwd)
# The release game most recently built: build/release (the preset) or build/rel-release.
newest_game() {
  local best="" f
  for f in "$1/build/release/app/prize-arcade" "$1/build/rel-release/app/prize-arcade"; do
    [ -x "$f" ] && { [ -z "$best" ] || [ "$f" -nt "$best" ]; } && best=$f
  done
  echo "${best:-$1/build/release/app/prize-arcade}"
}
game=${GAME:-$(newest_game "$root")}
[ -x "$game" ] || { echo "soak: no game binary at $game (cmake --preset release && cmake --build build/release --target prize-arcade)"; exit 2; }
out="$root/build/soak"
mkdir -p "$out/replays"
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

random64() { od -An -N8 -tu8 /dev/urandom | tr -d ' '; }

one_run() { # index actions
  local i=$1 actions=$2 seed game_seed settle day clock rc=0
  seed=$(random64)
  game_seed=$(od -An -N4 -tu4 /dev/urandom | tr -d " ")
  settle=$(( RANDOM % 9 ))
  day=$(( RANDOM % 730 ))
  clock="$(date -d "2025-06-01 +$day days" +%Y-%m-%d) $(printf '%02d:%02d:%02d' $((RANDOM % 24)) $((RANDOM % 60)) $((RANDOM % 60)))"
  printf 'boot\nwait %d\nmonkey %d %s\n' "$settle" "$actions" "$seed" > "$work/run-$i.play"
  "$game" --headless --script "$work/run-$i.play" --data-dir "$work/data-$i" --seed "$game_seed" \
    --clock "$clock" --shots-dir "$out/replays" > "$work/run-$i.out" 2> "$work/run-$i.err" || rc=$?
  rm -rf "$work/data-$i"
  local line
  line=$(grep -o '[0-9]* actions, seed .*nothing broken.*' "$work/run-$i.out" | tail -1)
  if [ "$rc" -eq 0 ] && [ -n "$line" ]; then
    echo "ok $actions $line" > "$work/result-$i"
  else
    # How far it got: the action that broke, or nothing known (a crash or a sanitizer abort).
    local reached
    reached=$(grep -o 'action [0-9]*' "$work/run-$i.err" | head -1 | grep -o '[0-9]*')
    cp "$work/run-$i.out" "$out/fail-$seed.out"
    cp "$work/run-$i.err" "$out/fail-$seed.err"
    echo "fail ${reached:-0} seed $seed, game seed $game_seed, clock \"$clock\", exit $rc; see $out/fail-$seed.err" \
      > "$work/result-$i"
  fi
  cat "$work/result-$i"
}

start=$(date +%s)
runs=$(( (total + chunk - 1) / chunk ))
for ((i = 1; i <= runs; i++)); do
  actions=$chunk
  [ $((i * chunk)) -gt "$total" ] && actions=$((total - (i - 1) * chunk))
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n; done
  one_run "$i" "$actions" &
done
wait

done_actions=0
failures=0
for f in "$work"/result-*; do
  read -r kind count rest < "$f"
  done_actions=$((done_actions + count))
  if [ "$kind" = fail ]; then
    failures=$((failures + 1))
    echo "BROKEN: $rest"
  fi
done
seconds=$(( $(date +%s) - start ))
[ "$seconds" -gt 0 ] || seconds=1
echo "soak: $done_actions actions in $runs runs, $seconds s, $((done_actions / seconds)) actions/s with $jobs jobs;" \
  "$failures broken run(s)"
[ "$failures" -eq 0 ]
