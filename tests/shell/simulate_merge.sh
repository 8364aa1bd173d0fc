#!/usr/bin/env bash
# The cluster script's merge on hand-made shard folders, for what a small real run never shows:
# a target that is not a column of player_days.csv ("777" tokens) merges only when each shard
# tells each player's day, and shards that do not fit together are refused with the file named.
set -u
root=$(cd "$(dirname "$0")/../.." && pwd)
py=/usr/bin/python3
[ -x "$py" ] || py=python3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$py" - "$root/scripts" "$work" <<'PY'
import math, os, sys
sys.path.insert(0, sys.argv[1])
import simulate_cluster as cl
import simulation_csv as sc

work = sys.argv[2]
HEAD_T = ",".join(sc.TARGETS_HEADER)

def shard(name, rows, targets, policy="half"):
    """rows: (player, day, cash, minutes); targets: (name, reached, p25, median, p75)."""
    d = os.path.join(work, name)
    os.makedirs(d, exist_ok=True)
    values = [[p, day, cash] + [0] * 11 + [minutes] for p, day, cash, minutes in rows]
    with open(os.path.join(d, "player_days.csv"), "w") as f:
        f.write(",".join(sc.PLAYER_DAYS_HEADER) + "\n")
        for v in values:
            f.write(",".join([policy] + [str(x) for x in v[:-1]] + [sc.format_number(v[-1])]) + "\n")
    with open(os.path.join(d, "summary.csv"), "w") as f:
        f.write("\n".join(sc.summary_lines(policy, values, 2)) + "\n")
    with open(os.path.join(d, "targets.csv"), "w") as f:
        f.write(HEAD_T + "\n" + "".join(f"{policy},{','.join(map(str, t))}\n" for t in targets))
    return d

failures = []
def expect(label, got, want):
    if got != want:
        failures.append(f"{label}: got {got!r}, expected {want!r}")

def refused(label, dirs, words):
    try:
        cl.merge_shards(dirs, "half", 2)
        failures.append(f"{label}: merged")
    except (cl.MergeError, sc.CsvError) as e:
        for w in words:
            if w not in str(e):
                failures.append(f"{label}: {w!r} not in {str(e)!r}")

# Three one-player shards: the "777" days come from each shard's own median; cash from the rows.
one = [shard(f"single{p}", [(p, 1, 100 * p, 30.25), (p, 2, 50000 * (p != 1), 31.5)],
             [("cash_50000", int(p != 1), *(["2"] * 3 if p != 1 else [""] * 3)),
              ("lucky777_150", int(p != 1), *([str(p // 2 + 1)] * 3 if p != 1 else [""] * 3))])
       for p in range(3)]
merged = cl.merge_shards(one, "half", 2)
expect("player order", [l.split(",")[1] for l in merged["player_days"][1:]], ["0", "0", "1", "1", "2", "2"])
expect("cash target", merged["targets"][1], "half,cash_50000,2,2,2,")
expect("777 target", merged["targets"][2], "half,lucky777_150,2,1.5,2,")
expect("minutes", [l for l in merged["summary"] if l.startswith("half,2,minutes")], ["half,2,minutes_played,31.5,31.5,31.5"])

# A two-player shard where someone reached the 777 target: its days cannot be told apart.
two = shard("pair", [(3, 1, 0, 1), (3, 2, 0, 1), (4, 1, 0, 1), (4, 2, 0, 1)],
            [("cash_50000", 0, "", "", ""), ("lucky777_150", 1, "1.5", "", "")])
refused("777 in a shared shard", one + [two], ["pair/targets.csv", "lucky777_150", "--shards"])
nobody = shard("pair0", [(3, 1, 0, 1), (3, 2, 0, 1), (4, 1, 0, 1), (4, 2, 0, 1)],
               [("cash_50000", 0, "", "", ""), ("lucky777_150", 0, "", "", "")])
expect("777 reached by nobody in a shared shard", cl.merge_shards(one + [nobody], "half", 2)["targets"][2],
       "half,lucky777_150,2,2,,")

refused("shards out of order", [one[1], one[0]], ["single0/player_days.csv", "starts at player 0"])
other = shard("other", [(5, 1, 0, 1), (5, 2, 0, 1)], [("cash_50000", 0, "", "", "")])
refused("different targets", one + [other], ["other/targets.csv", "targets"])
wrong = shard("wrong", [(6, 1, 0, 1), (6, 2, 0, 1)], [("cash_50000", 0, "", "", "")], policy="no-videos")
refused("another policy", [wrong], ["wrong/player_days.csv", "'no-videos'"])

# The simulator's rounding: halves away from zero, two decimals, no "-0", nothing for never.
for value, text in [(0.125, "0.13"), (-0.125, "-0.13"), (-0.001, "0"), (1e6, "1000000"), (12.5, "12.5"),
                    (math.inf, ""), (0.49999999999999994, "0.5")]:
    expect(f"format_number({value!r})", sc.format_number(value), text)
for values, q, want in [([1, 2, 3, 4], 0.25, 1.75), ([1, 2, math.inf, math.inf], 0.5, math.inf),
                        ([1, 2, 3, math.inf, math.inf], 0.5, 3), ([7], 0.75, 7)]:
    expect(f"quantile({values}, {q})", sc.quantile([float(v) for v in values], q), want)

if failures:
    print("FAIL:\n  " + "\n  ".join(failures))
    sys.exit(1)
print("ok: merges and refusals as expected")
PY
