#!/usr/bin/env bash
# Killed processes: N times, play the game headless with a random monkey, kill it with SIGKILL at
# a random moment, start it again on the same data folder and check that
#   - the store opens cleanly (no "store:" error: not damaged, not moved aside, not in memory),
#   - the last marker the monkey reported saved before the kill is stored (the monkey saves an
#     increasing counter now and then and prints it once the store has committed it),
#   - the game boots to the menu.
#
# usage: scripts/killtest.sh N [GAME] [LANES]
#   GAME   the prize-arcade binary (default: the newer of build/release and build/rel-release)
#   LANES  kill loops run side by side, each on its own data folder (default 1)
# Exit 0 when no value was lost and every start worked.
set -u
n=${1:?usage: scripts/killtest.sh N [GAME] [LANES]}
root=$(cd "$(dirname "$0")/.." && pwd)
# The release game most recently built: build/release (the preset) or build/rel-release.
newest_game() {
  local best="" f
  for f in "$1/build/release/app/prize-arcade" "$1/build/rel-release/app/prize-arcade"; do
    [ -x "$f" ] && { [ -z "$best" ] || [ "$f" -nt "$best" ]; } && best=$f
  done
  echo "${best:-$1/build/release/app/prize-arcade}"
}
game=${2:-$(newest_game "$root")}
lanes=${3:-1}
[ -x "$game" ] || { echo "killtest: no game binary at $game (build it first)"; exit 2; }
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# One lane: kills in a row on one data folder, so each start finds what the last kill left.
lane() { # id count
  local id=$1 count=$2 data="$work/data-$1" lost=0 failed=0 checked=0 i
  for ((i = 1; i <= count; i++)); do
    local seed=$(( (RANDOM << 15 | RANDOM) + id * 7919 + i ))
    local settle=$(( RANDOM % 8 ))
    printf 'boot\nwait %d\nmonkey 1000000000 %d\n' "$settle" "$seed" > "$work/play-$id.play"
    "$game" --headless --script "$work/play-$id.play" --data-dir "$data" --seed "$seed" \
      > "$work/play-$id.out" 2> "$work/play-$id.err" &
    local pid=$!
    local ms=$(( RANDOM % 3000 + 20 ))
    sleep "$(printf '%d.%03d' $((ms / 1000)) $((ms % 1000)))"
    kill -KILL "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    local marker
    marker=$(grep -o 'monkey: marker [0-9]* saved' "$work/play-$id.out" | tail -1 | grep -o '[0-9][0-9]*')
    marker=${marker:-0}
    [ "$marker" -gt 0 ] && checked=$((checked + 1))

    printf 'boot\nwait 10\nexpect shown MG_MenuPanel true\nmonkey expect-marker %d\n' "$marker" > "$work/check-$id.play"
    local rc=0
    "$game" --headless --script "$work/check-$id.play" --data-dir "$data" --seed 1 \
      > "$work/check-$id.out" 2> "$work/check-$id.err" || rc=$?
    if grep -q 'expectation failed: monkey expect-marker' "$work/check-$id.err"; then
      lost=$((lost + 1))
      echo "LOST  lane $id kill $i (seed $seed, ${ms} ms): marker $marker was saved before the kill;" \
        "$(grep -o 'found: .*' "$work/check-$id.err" | head -1)"
    elif [ "$rc" -ne 0 ] || grep -q '\[error\] store:' "$work/check-$id.err"; then
      failed=$((failed + 1))
      echo "START lane $id kill $i (seed $seed, ${ms} ms): the start after the kill failed (exit $rc)"
      grep -E 'store:|expectation failed|found:|ERROR|runtime error' "$work/check-$id.err" | head -5 | sed 's/^/      /'
      # Keep the folder as it was found for a look, and go on with a fresh one.
      local keep="${TMPDIR:-/tmp}/killtest-failed-$id-$i-$$"
      cp -r "$data" "$keep" 2>/dev/null && echo "      the data folder is kept in $keep"
      rm -rf "$data"
    fi
  done
  echo "$lost $failed $checked" > "$work/lane-$id.result"
}

start=$(date +%s)
per=$(( (n + lanes - 1) / lanes ))
left=$n
for ((l = 1; l <= lanes && left > 0; l++)); do
  count=$(( left < per ? left : per ))
  left=$((left - count))
  lane "$l" "$count" &
done
wait

lost=0 failed=0 checked=0
for f in "$work"/lane-*.result; do
  read -r a b c < "$f"
  lost=$((lost + a)) failed=$((failed + b)) checked=$((checked + c))
done
echo "killtest: $n kills in $(( $(date +%s) - start )) s; $checked with a saved marker to find;" \
  "lost values: $lost, failed starts: $failed"
[ "$lost" -eq 0 ] && [ "$failed" -eq 0 ]
