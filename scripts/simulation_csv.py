# The economy simulator's CSV files (`prize-arcade simulate ... --out DIR`): reading them with a
# message naming the file and line of anything odd, and the per-day quartiles and target days
# computed exactly as the simulator computes them, so that shards merged here match one full run.
import math
import os

PLAYER_DAYS_HEADER = (
    "policy,player,day,cash,gold,diamond,amazon,fruits,scratch_tickets,wheel_tickets,dice_energy,"
    "plinko_balls,videos,interstitials,screens_played,minutes_played"
).split(",")
SUMMARY_HEADER = "policy,day,metric,p25,median,p75".split(",")
TARGETS_HEADER = "policy,target,reached_players,days_p25,days_median,days_p75".split(",")

# The balances and counts of a player-day, in column order; all whole numbers but the minutes.
METRICS = PLAYER_DAYS_HEADER[3:]
FRACTIONAL_METRICS = {"minutes_played"}


class CsvError(Exception):
    """A simulator file that is missing or not in the simulator's format."""

    def __init__(self, path, line, message):
        self.path, self.line = path, line
        where = f"{path} line {line}" if line else str(path)
        super().__init__(f"{where}: {message}")


def _read_lines(path):
    try:
        with open(path, encoding="utf-8", newline="") as f:
            text = f.read()
    except FileNotFoundError:
        raise CsvError(path, 0, "no such file (is this a simulator output folder?)") from None
    except (OSError, UnicodeDecodeError) as e:
        raise CsvError(path, 0, f"cannot be read: {e}") from None
    if text and not text.endswith("\n"):
        raise CsvError(path, text.count("\n") + 1, "the file ends in the middle of a line (cut short?)")
    return text.split("\n")[:-1] if text else []


def _rows(path, header):
    """Yields (line number, fields) of a file that starts with exactly `header`."""
    lines = _read_lines(path)
    if not lines:
        raise CsvError(path, 1, f"empty file; expected the header {','.join(header)}")
    if lines[0].split(",") != header:
        raise CsvError(path, 1, f"expected the header {','.join(header)}, found {lines[0]!r}")
    for number, line in enumerate(lines[1:], start=2):
        fields = line.split(",")
        if len(fields) != len(header):
            raise CsvError(path, number, f"expected {len(header)} fields, found {len(fields)}: {line!r}")
        yield number, fields


def _integer(path, number, column, text):
    try:
        if text.strip() != text or not text.lstrip("-").isdigit():
            raise ValueError
        return int(text)
    except ValueError:
        raise CsvError(path, number, f"{column} is {text!r}, expected a whole number") from None


def _decimal(path, number, column, text, blank_ok=False):
    if blank_ok and text == "":
        return None
    try:
        value = float(text)
        if not math.isfinite(value) or text.strip() != text:
            raise ValueError
        return value
    except ValueError:
        expected = "a number or nothing" if blank_ok else "a number"
        raise CsvError(path, number, f"{column} is {text!r}, expected {expected}") from None


class PlayerDays:
    """The rows of a player_days.csv: the lines as written (for byte-exact merging) and their values."""

    def __init__(self, policy, lines, values):
        self.policy = policy
        self.lines = lines  # the data lines, without their newline
        self.values = values  # per line: [player, day, cash, ..., minutes_played]

    @property
    def players(self):
        return sorted({v[0] for v in self.values})


def read_player_days(path):
    policy, lines, values = None, [], []
    last = None
    for number, fields in _rows(path, PLAYER_DAYS_HEADER):
        if policy is None:
            policy = fields[0]
        elif fields[0] != policy:
            raise CsvError(path, number, f"policy {fields[0]!r} in a file of policy {policy!r}")
        row = []
        for column, text in zip(PLAYER_DAYS_HEADER[1:], fields[1:]):
            if column in FRACTIONAL_METRICS:
                row.append(_decimal(path, number, column, text))
            else:
                row.append(_integer(path, number, column, text))
        if row[1] < 1:
            raise CsvError(path, number, f"day {row[1]}: days are counted from 1")
        key = (row[0], row[1])
        if last is not None and key <= last:
            raise CsvError(path, number, f"player {row[0]} day {row[1]} comes after player {last[0]} day {last[1]}; "
                           "rows must be ordered by player then day")
        last = key
        lines.append(",".join(fields))
        values.append(row)
    return PlayerDays(policy, lines, values)


def read_summary(path):
    """{(day, metric): (p25, median, p75)} and the policy."""
    policy, table = None, {}
    for number, fields in _rows(path, SUMMARY_HEADER):
        if policy is None:
            policy = fields[0]
        elif fields[0] != policy:
            raise CsvError(path, number, f"policy {fields[0]!r} in a file of policy {policy!r}")
        day = _integer(path, number, "day", fields[1])
        metric = fields[2]
        if metric not in METRICS:
            raise CsvError(path, number, f"unknown metric {metric!r}")
        table[(day, metric)] = tuple(_decimal(path, number, c, t) for c, t in zip(SUMMARY_HEADER[3:], fields[3:]))
    return policy, table


class Target:
    def __init__(self, name, reached, p25, median, p75):
        self.name, self.reached = name, reached
        self.p25, self.median, self.p75 = p25, median, p75  # None: beyond the simulated days

    @property
    def balance(self):
        return self.name.rsplit("_", 1)[0]

    @property
    def amount(self):
        return int(self.name.rsplit("_", 1)[1])


def read_targets(path):
    """[Target] in file order and the policy."""
    policy, targets = None, []
    for number, fields in _rows(path, TARGETS_HEADER):
        if policy is None:
            policy = fields[0]
        elif fields[0] != policy:
            raise CsvError(path, number, f"policy {fields[0]!r} in a file of policy {policy!r}")
        name = fields[1]
        balance, _, amount = name.rpartition("_")
        if not balance or not amount.isdigit():
            raise CsvError(path, number, f"target {name!r}: expected a balance and an amount, such as cash_50000")
        reached = _integer(path, number, "reached_players", fields[2])
        days = [_decimal(path, number, c, t, blank_ok=True) for c, t in zip(TARGETS_HEADER[3:], fields[3:])]
        targets.append(Target(name, reached, *days))
    return policy, targets


# --- The simulator's arithmetic, operation for operation (IEEE doubles in both) --------------

def quantile(sorted_values, q):
    """Linear interpolation between the closest ranks; infinities (never reached) stay infinite."""
    if not sorted_values:
        return math.nan
    rank = q * float(len(sorted_values) - 1)
    lo = math.floor(rank)
    hi = min(lo + 1, len(sorted_values) - 1)
    a, b = sorted_values[lo], sorted_values[hi]
    if math.isinf(a) or math.isinf(b):
        return a if rank == float(lo) else math.inf
    return a + (b - a) * (rank - float(lo))


def _round_half_away(x):
    # C's round(): halves go away from zero (Python's round() goes to even).
    t = float(math.trunc(x))
    if abs(x - t) >= 0.5:
        t += math.copysign(1.0, x)
    return t


def format_number(value):
    """At most two decimals, trailing zeros dropped; nothing for infinity (never reached)."""
    if math.isinf(value) or math.isnan(value):
        return ""
    rounded = _round_half_away(value * 100) / 100
    if rounded == 0:
        rounded = 0.0
    text = f"{rounded:.2f}".rstrip("0").rstrip(".")
    return text


def summary_lines(policy, rows, days):
    """summary.csv of the rows of one run (ordered by player then day)."""
    by_day = [[] for _ in range(days + 1)]
    for row in rows:
        if 1 <= row[1] <= days:
            by_day[row[1]].append(row)
    out = [",".join(SUMMARY_HEADER)]
    for day in range(1, days + 1):
        if not by_day[day]:
            continue
        for i, metric in enumerate(METRICS):
            values = sorted(float(r[2 + i]) for r in by_day[day])
            out.append(f"{policy},{day},{metric},{format_number(quantile(values, 0.25))},"
                       f"{format_number(quantile(values, 0.5))},{format_number(quantile(values, 0.75))}")
    return out


def target_line(policy, name, first_days):
    """One targets.csv line from each player's first day at the target (math.inf: never)."""
    values = sorted(first_days)
    reached = sum(1 for v in values if not math.isinf(v))
    return (f"{policy},{name},{reached},{format_number(quantile(values, 0.25))},"
            f"{format_number(quantile(values, 0.5))},{format_number(quantile(values, 0.75))}")


def first_days(rows, balance, amount, days):
    """{player: first day ending at or above amount, or math.inf} for a balance that is a column."""
    column = 2 + METRICS.index(balance)
    result = {}
    for row in rows:
        player = row[0]
        result.setdefault(player, math.inf)
        if row[1] <= days and row[column] >= amount and math.isinf(result[player]):
            result[player] = float(row[1])
    return result


def output_files(directory):
    return {name: os.path.join(directory, name + ".csv") for name in ("player_days", "summary", "targets")}
