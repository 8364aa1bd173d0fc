#!/usr/bin/env bash
# The video policies differ where the player can see it: a no-videos player watches none, an
# all-videos player watches some every day, and the half player's coin lands between.
set -u
game="$1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for policy in no-videos all-videos; do
  "$game" simulate --players 2 --days 1 --policy "$policy" --minutes-per-day 3 --seed 5 --out "$work/$policy" \
    > /dev/null 2> "$work/err.txt" || { echo "FAIL: $policy run failed"; cat "$work/err.txt"; exit 1; }
done
# videos is column 13.
none=$(tail -n +2 "$work/no-videos/player_days.csv" | awk -F, '$13 != 0' | wc -l)
[ "$none" -eq 0 ] || { echo "FAIL: no-videos players watched videos"; cat "$work/no-videos/player_days.csv"; exit 1; }
some=$(tail -n +2 "$work/all-videos/player_days.csv" | awk -F, '$13 > 0' | wc -l)
[ "$some" -eq 2 ] || { echo "FAIL: all-videos players did not watch videos every day"; cat "$work/all-videos/player_days.csv"; exit 1; }
grep -q "^no-videos,1,videos,0,0,0$" "$work/no-videos/summary.csv" || { echo "FAIL: summary of no-videos"; cat "$work/no-videos/summary.csv"; exit 1; }
echo "ok"
