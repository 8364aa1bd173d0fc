#!/usr/bin/env bash
# scripts/plot_simulation.py over two small real simulator runs writes its three charts as PNG
# files; a damaged or missing CSV stops it with the file and line named and no chart written.
set -u
game="$1"
root=$(cd "$(dirname "$0")/../.." && pwd)
py=/usr/bin/python3
[ -x "$py" ] || py=python3
if ! "$py" -c "import matplotlib" 2>/dev/null; then
  echo "FAIL: $py has no matplotlib (python3-matplotlib); run scripts/install-deps.sh"; exit 1
fi
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
plot=("$py" "$root/scripts/plot_simulation.py")

for policy in all-videos no-videos; do
  if ! "$game" simulate --players 1 --days 2 --policy "$policy" --seed 5 --minutes-per-day 1 --out "$work/$policy" > "$work/$policy.txt" 2>&1; then
    echo "FAIL: simulate --policy $policy failed"; tail -20 "$work/$policy.txt"; exit 1
  fi
done
if ! "${plot[@]}" "$work/all-videos" "$work/no-videos" --out "$work/charts" > "$work/plot.txt" 2>&1; then
  echo "FAIL: plotting failed"; cat "$work/plot.txt"; exit 1
fi
status=0
for chart in cash ads targets; do
  png="$work/charts/$chart.png"
  if [ ! -s "$png" ] || [ "$(head -c 8 "$png" | od -An -tx1 | tr -d ' \n')" != "89504e470d0a1a0a" ]; then
    echo "FAIL: $chart.png is missing or not a PNG"; status=1
  fi
done

# Each damage: what to do to a copy of the no-videos run, and what the message must say.
damage() { # NAME SETUP EXPECTED
  rm -rf "$work/bad" "$work/bad-charts"; cp -r "$work/no-videos" "$work/bad"
  (cd "$work/bad" && eval "$2")
  if "${plot[@]}" "$work/bad" --out "$work/bad-charts" > "$work/bad.txt" 2>&1; then
    echo "FAIL ($1): plotting a damaged run succeeded"; status=1
  elif ! grep -qF -- "$3" "$work/bad.txt"; then
    echo "FAIL ($1): expected '$3' in:"; cat "$work/bad.txt"; status=1
  elif [ -e "$work/bad-charts/cash.png" ]; then
    echo "FAIL ($1): a chart was written anyway"; status=1
  fi
}
damage "missing file" "rm targets.csv" "bad/targets.csv: no such file"
damage "short line" "sed -i '3s/,[^,]*\$//' summary.csv" "bad/summary.csv line 3: expected 6 fields, found 5"
damage "not a number" "sed -i '3s/^\\([^,]*,[^,]*,[^,]*\\),[^,]*/\\1,12abc/' player_days.csv" "bad/player_days.csv line 3: cash is '12abc'"
damage "wrong header" "sed -i '1s/median/middle/' summary.csv" "bad/summary.csv line 1: expected the header"
damage "cut short" "printf 'no-videos,9' >> player_days.csv" "the file ends in the middle of a line"
damage "rows out of order" "sed -i '2{h;d};3G' player_days.csv" "rows must be ordered by player then day"
[ "$status" -eq 0 ] && echo "ok: three charts written; damaged runs named"
exit "$status"
