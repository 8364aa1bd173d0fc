#!/usr/bin/env bash
# The economy simulator repeats itself: the same options give byte-identical CSV files, and
# another seed gives other players.
set -u
game="$1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
run() { "$game" simulate --players 2 --days 2 --policy half --minutes-per-day 2 "$@" > /dev/null 2> "$work/err.txt"; }

run --seed 7 --out "$work/a" || { echo "FAIL: the first run failed"; cat "$work/err.txt"; exit 1; }
run --seed 7 --out "$work/b" || { echo "FAIL: the second run failed"; cat "$work/err.txt"; exit 1; }
for f in player_days.csv summary.csv targets.csv; do
  cmp "$work/a/$f" "$work/b/$f" || { echo "FAIL: $f differs between two runs of seed 7"; diff "$work/a/$f" "$work/b/$f" | head; exit 1; }
done

header="policy,player,day,cash,gold,diamond,amazon,fruits,scratch_tickets,wheel_tickets,dice_energy,plinko_balls,videos,interstitials,screens_played,minutes_played"
[ "$(head -1 "$work/a/player_days.csv")" = "$header" ] || { echo "FAIL: header is $(head -1 "$work/a/player_days.csv")"; exit 1; }
# One row per player and day, by player then day.
keys=$(tail -n +2 "$work/a/player_days.csv" | cut -d, -f1-3 | tr '\n' ' ')
[ "$keys" = "half,0,1 half,0,2 half,1,1 half,1,2 " ] || { echo "FAIL: rows are $keys"; exit 1; }
[ "$(head -1 "$work/a/summary.csv")" = "policy,day,metric,p25,median,p75" ] || { echo "FAIL: summary header"; exit 1; }
[ "$(head -1 "$work/a/targets.csv")" = "policy,target,reached_players,days_p25,days_median,days_p75" ] || { echo "FAIL: targets header"; exit 1; }

run --seed 8 --out "$work/c" || { echo "FAIL: the seed 8 run failed"; cat "$work/err.txt"; exit 1; }
if cmp -s "$work/a/player_days.csv" "$work/c/player_days.csv"; then
  echo "FAIL: seeds 7 and 8 played the same"; exit 1
fi
echo "ok"
