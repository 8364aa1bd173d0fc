#!/usr/bin/env bash
# A configuration to try is checked before any player plays: a broken file is refused with the
# check's own message, and nothing is written. A wrong command line is a usage error.
set -u
game="$1"
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
sim() { "$game" simulate --players 1 --days 1 --policy half --out "$work/out" "$@"; }

printf '{ "MG_Dice_CashRange": [0, 500,, }\n' > "$work/not_json.json"
sim --config "$work/not_json.json" > "$work/o.txt" 2> "$work/e.txt"
rc=$?
[ "$rc" -eq 1 ] || { echo "FAIL: a file that is not JSON exited $rc"; cat "$work/e.txt"; exit 1; }
grep -q "not_json.json:1:.*not valid JSON" "$work/e.txt" || { echo "FAIL: no JSON error"; cat "$work/e.txt"; exit 1; }
grep -q "nothing was simulated" "$work/e.txt" || { echo "FAIL: no refusal"; cat "$work/e.txt"; exit 1; }
[ ! -e "$work/out" ] || { echo "FAIL: a refused run wrote $work/out"; exit 1; }

# The shipped file with one wheel segment too few breaks a rule.
python3 - "$root/assets/MG_ConfigAssets/MG_Dice_Config.json" "$work/eleven.json" <<'PY'
import json, sys
config = json.load(open(sys.argv[1]))
config["MG_Wheel_Configs"] = config["MG_Wheel_Configs"][:11]
json.dump(config, open(sys.argv[2], "w"))
PY
sim --config "$work/eleven.json" > "$work/o.txt" 2> "$work/e.txt"
rc=$?
[ "$rc" -eq 1 ] || { echo "FAIL: an eleven-segment wheel exited $rc"; cat "$work/e.txt"; exit 1; }
grep -q "eleven.json: MG_Wheel_Configs" "$work/e.txt" || { echo "FAIL: the rule is not named"; cat "$work/e.txt"; exit 1; }

sim --config "$work/missing.json" > "$work/o.txt" 2> "$work/e.txt"
[ $? -eq 1 ] && grep -q "missing.json" "$work/e.txt" || { echo "FAIL: a missing file"; cat "$work/e.txt"; exit 1; }

"$game" simulate --players 1 --days 1 --policy sometimes --out "$work/out" > /dev/null 2> "$work/e.txt"
[ $? -eq 2 ] && grep -q "all-videos, no-videos or half" "$work/e.txt" || { echo "FAIL: a bad policy"; cat "$work/e.txt"; exit 1; }
echo "ok"
