#!/usr/bin/env bash
# The same small simulation run two ways, by the game in one process and by
# scripts/simulate_cluster.py in two shards (of one and two players) on two local Dask workers,
# must give byte-identical player_days.csv, summary.csv and targets.csv. Three players make the
# quartiles fall between players, so the merge's own arithmetic is what is compared; a broken
# configuration must stop the cluster run with the simulator's own message.
set -u
game="$1"
root=$(cd "$(dirname "$0")/../.." && pwd)
py=/usr/bin/python3
[ -x "$py" ] || py=python3
if ! "$py" -c "import distributed" 2>/dev/null; then
  echo "FAIL: $py has no Dask (python3-distributed); run scripts/install-deps.sh"; exit 1
fi
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
config="$root/assets/MG_ConfigAssets/MG_Dice_Config.json"
job=(--players 3 --days 2 --policy half --seed 11 --minutes-per-day 1 --config "$config")

if ! "$game" simulate "${job[@]}" --out "$work/one" > "$work/one.txt" 2>&1; then
  echo "FAIL: the one-process run failed"; tail -20 "$work/one.txt"; exit 1
fi
if ! "$py" "$root/scripts/simulate_cluster.py" --binary "$game" "${job[@]}" --shards 2 --workers 2 \
    --out "$work/two" > "$work/two.txt" 2>&1; then
  echo "FAIL: the cluster run failed"; tail -20 "$work/two.txt"; exit 1
fi
rows=$(($(wc -l < "$work/one/player_days.csv") - 1))
if [ "$rows" -ne 6 ]; then echo "FAIL: $rows player-days for 3 players over 2 days"; exit 1; fi
status=0
for f in player_days summary targets; do
  if ! cmp -s "$work/one/$f.csv" "$work/two/$f.csv"; then
    echo "FAIL: $f.csv differs between one process and the cluster"
    diff "$work/one/$f.csv" "$work/two/$f.csv" | head -10
    status=1
  fi
done
if grep -q "simulate_cluster: warning" "$work/two.txt"; then echo "FAIL: the merge warned"; cat "$work/two.txt"; status=1; fi
[ -d "$work/two/shards" ] && { echo "FAIL: the shard folders were left behind"; status=1; }

# A configuration the simulator rejects: the run stops, names the shard and passes its message on.
sed 's/"MG_Dice_CashRange"/"MG_Dice_CashRnage"/' "$config" > "$work/broken.json"
"$py" "$root/scripts/simulate_cluster.py" --binary "$game" --players 2 --days 1 --policy half --minutes-per-day 1 \
  --config "$work/broken.json" --workers 1 --out "$work/three" > "$work/three.txt" 2>&1
rc=$?
if [ "$rc" -eq 0 ] || ! grep -q "failed with exit code" "$work/three.txt" || ! grep -q "broken.json" "$work/three.txt"; then
  echo "FAIL: a broken configuration gave exit $rc and:"; cat "$work/three.txt"; status=1
fi
if [ -e "$work/three/player_days.csv" ]; then echo "FAIL: a failed run wrote a player_days.csv"; status=1; fi
[ "$status" -eq 0 ] && echo "ok: one process and two Dask workers wrote the same files"
exit "$status"
