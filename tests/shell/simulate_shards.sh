#!/usr/bin/env bash
# Shards of a simulation are its players split by index: the shards' rows, in shard order, are
# exactly the rows of the whole run.
set -u
game="$1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
run() { "$game" simulate --players 3 --days 1 --policy all-videos --minutes-per-day 2 --seed 11 "$@" > /dev/null 2> "$work/err.txt"; }

run --out "$work/full" || { echo "FAIL: the full run failed"; cat "$work/err.txt"; exit 1; }
run --shard 0/2 --out "$work/s0" || { echo "FAIL: shard 0/2 failed"; cat "$work/err.txt"; exit 1; }
run --shard 1/2 --out "$work/s1" || { echo "FAIL: shard 1/2 failed"; cat "$work/err.txt"; exit 1; }
for s in s0 s1; do
  cmp <(head -1 "$work/$s/player_days.csv") <(head -1 "$work/full/player_days.csv") || { echo "FAIL: $s has another header"; exit 1; }
done
{ head -1 "$work/full/player_days.csv"; tail -n +2 "$work/s0/player_days.csv"; tail -n +2 "$work/s1/player_days.csv"; } > "$work/union.csv"
cmp "$work/union.csv" "$work/full/player_days.csv" || { echo "FAIL: the shards' union is not the full run"; diff "$work/union.csv" "$work/full/player_days.csv"; exit 1; }
[ "$(tail -n +2 "$work/s0/player_days.csv" | cut -d, -f2 | sort -u | tr '\n' ' ')" = "0 " ] || { echo "FAIL: shard 0/2 is not player 0"; exit 1; }
echo "ok"
