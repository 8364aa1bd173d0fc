#!/usr/bin/python3
"""Charts of economy simulations: one or more output folders of `prize-arcade simulate` (one per
policy, or one per configuration tried) drawn side by side as PNG files.

  scripts/plot_simulation.py out/all-videos out/no-videos out/half --out charts/

writes charts/cash.png (cash over the days: median line, quartile band), charts/ads.png (videos
and interstitials watched per day) and charts/targets.png (days until each shop target).
A folder is named in the legends by its policy, or by its folder name when two folders share one
(`--label` names them yourself).
"""
import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import simulation_csv as sc  # noqa: E402

# One colour per run, from the game's palette family: readable on white, apart in grey too.
COLOURS = ["#e8590c", "#1c7ed6", "#2f9e44", "#ae3ec9", "#f59f00", "#495057"]

TARGET_LABELS = {"cash": "${:,.0f} cash", "amazon": "{:,} Amazon cards", "lucky777": "{:,} \"777\" tokens",
                 "fruits": "{:,} fruits", "diamond": "{:,} diamonds"}


class Run:
    def __init__(self, directory, label):
        files = sc.output_files(directory)
        days = sc.read_player_days(files["player_days"])
        self.policy, self.summary = sc.read_summary(files["summary"])
        target_policy, self.targets = sc.read_targets(files["targets"])
        for path, policy in ((files["summary"], self.policy), (files["targets"], target_policy)):
            if days.policy is not None and policy is not None and policy != days.policy:
                raise sc.CsvError(path, 2, f"policy {policy!r}, but player_days.csv is of policy {days.policy!r}")
        self.policy = days.policy or self.policy or target_policy
        if not days.values or not self.summary:
            raise sc.CsvError(files["player_days"], 0, "no player-days in this run; nothing to draw")
        self.players = len(days.players)
        self.days = sorted({day for day, _ in self.summary})
        self.label = label
        self.summary_path = files["summary"]
        self.targets_path = files["targets"]


def legend_label(run):
    return f"{run.label} ({run.players} player{'s' if run.players != 1 else ''})"


def series(run, metric, scale=1.0):
    """(days, p25, median, p75) of a metric; a day the summary lacks is an error."""
    out = ([], [], [], [])
    for day in run.days:
        if (day, metric) not in run.summary:
            raise sc.CsvError(run.summary_path, 0, f"no {metric} on day {day}")
        p25, median, p75 = run.summary[(day, metric)]
        for column, value in zip(out, (day, p25 / scale, median / scale, p75 / scale)):
            column.append(value)
    return out


def whole_days(axis):
    """Day ticks on whole days only: a simulated day has no halves."""
    from matplotlib.ticker import MaxNLocator
    axis.set_major_locator(MaxNLocator(integer=True))


def band_chart(ax, runs, metric, scale, ylabel):
    for run, colour in zip(runs, COLOURS):
        days, p25, median, p75 = series(run, metric, scale)
        ax.fill_between(days, p25, p75, color=colour, alpha=0.18, linewidth=0)
        ax.plot(days, median, color=colour, linewidth=2, label=legend_label(run),
                marker="o" if len(days) < 3 else None)
    ax.set_xlabel("day")
    whole_days(ax.xaxis)
    ax.set_ylabel(ylabel)
    ax.grid(True, alpha=0.3)
    ax.set_xlim(left=1)
    ax.set_ylim(bottom=0)


def target_label(name):
    balance, amount = name.rsplit("_", 1)[0], int(name.rsplit("_", 1)[1])
    if balance == "cash":
        return TARGET_LABELS["cash"].format(amount / 100)
    return TARGET_LABELS.get(balance, balance + " {:,}").format(amount)


def targets_chart(plt, runs, path):
    from matplotlib.patches import Patch

    names = [t.name for t in runs[0].targets]
    for run in runs[1:]:
        if [t.name for t in run.targets] != names:
            raise sc.CsvError(run.targets_path, 0, f"targets {[t.name for t in run.targets]} differ from {names}")
    horizon = max(run.days[-1] for run in runs)
    fig, ax = plt.subplots(figsize=(8, 1.6 + 0.3 * len(names) * len(runs)), dpi=100)
    height = 0.8 / len(runs)
    for r, (run, colour) in enumerate(zip(runs, COLOURS)):
        for i, target in enumerate(run.targets):
            y = i + (r - (len(runs) - 1) / 2) * height
            share = f"{target.reached}/{run.players}"
            if target.median is None:
                # Fewer than half of the players got there within the simulated days.
                ax.plot([horizon], [y], marker=">", color=colour, markersize=6)
                ax.text(horizon, y, f"  beyond day {horizon} ({share})", va="center", fontsize=8)
                continue
            ax.barh(y, target.median, height=height * 0.9, color=colour)
            low = target.p25
            high = target.p75 if target.p75 is not None else horizon
            ax.plot([low, high], [y, y], color="#212529", linewidth=1.2)
            ax.plot([low, low], [y - height * 0.25, y + height * 0.25], color="#212529", linewidth=1.2)
            if target.p75 is not None:
                ax.plot([high, high], [y - height * 0.25, y + height * 0.25], color="#212529", linewidth=1.2)
            else:
                ax.annotate("", xy=(high * 1.02 + 0.3, y), xytext=(high, y),
                            arrowprops={"arrowstyle": "->", "color": "#212529"})
            ax.text(max(high, target.median), y, f"  {target.median:g} d ({share})", va="center", fontsize=8)
    ax.set_yticks(range(len(names)))
    ax.set_yticklabels([target_label(n) for n in names])
    ax.invert_yaxis()
    ax.set_xlim(0, horizon * 1.35)
    whole_days(ax.xaxis)
    ax.set_xlabel(f"days until reached (bar: median, line: quartiles; reached/players within {horizon} days)")
    ax.grid(True, axis="x", alpha=0.3)
    handles = [Patch(color=colour, label=legend_label(run)) for run, colour in zip(runs, COLOURS)]
    ax.legend(handles=handles, loc="lower center", bbox_to_anchor=(0.5, 1.0), ncol=len(runs), fontsize=9,
              frameon=False, title="Days to each shop target")
    fig.tight_layout()
    fig.savefig(path)
    plt.close(fig)


def draw(runs, out_dir):
    import matplotlib
    matplotlib.use("Agg")
    import matplotlib.pyplot as plt

    os.makedirs(out_dir, exist_ok=True)
    written = []

    fig, ax = plt.subplots(figsize=(8, 4.5), dpi=100)
    band_chart(ax, runs, "cash", 100.0, "cash at the end of the day ($)")
    # The shop's cash-out target, so that the chart shows when the median player gets there.
    for target in runs[0].targets:
        if target.balance == "cash":
            ax.axhline(target.amount / 100, color="#868e96", linestyle="--", linewidth=1,
                       label=f"shop target ({target_label(target.name)})")
    ax.set_title("Cash over the days (median, band: middle half of the players)")
    ax.legend(loc="upper left", fontsize=9)
    fig.tight_layout()
    written.append(os.path.join(out_dir, "cash.png"))
    fig.savefig(written[-1])
    plt.close(fig)

    fig, (top, bottom) = plt.subplots(2, 1, figsize=(8, 6), dpi=100, sharex=True)
    band_chart(top, runs, "videos", 1.0, "rewarded videos per day")
    band_chart(bottom, runs, "interstitials", 1.0, "interstitials per day")
    top.set_xlabel("")
    fig.suptitle("Ads watched per day (median, band: middle half of the players)")
    # Above the charts: inside, it would hide a line near the top of either.
    top.legend(loc="lower center", bbox_to_anchor=(0.5, 1.0), ncol=len(runs), fontsize=9, frameon=False)
    fig.tight_layout()
    written.append(os.path.join(out_dir, "ads.png"))
    fig.savefig(written[-1])
    plt.close(fig)

    written.append(os.path.join(out_dir, "targets.png"))
    targets_chart(plt, runs, written[-1])
    return written


def main(argv):
    p = argparse.ArgumentParser(description=__doc__.split("\n\n")[0],
                                formatter_class=argparse.RawDescriptionHelpFormatter, epilog=__doc__)
    p.add_argument("runs", nargs="+", metavar="DIR", help="output folders of prize-arcade simulate")
    p.add_argument("--out", required=True, metavar="DIR", help="folder for the PNG files")
    p.add_argument("--label", action="append", default=[], metavar="NAME",
                   help="legend name of each DIR in turn (default: its policy)")
    args = p.parse_args(argv)
    if len(args.runs) > len(COLOURS):
        p.error(f"at most {len(COLOURS)} runs fit in one chart")
    if args.label and len(args.label) != len(args.runs):
        p.error(f"{len(args.label)} --label for {len(args.runs)} folders")
    try:
        runs = [Run(d, d) for d in args.runs]
        policies = [r.policy for r in runs]
        for i, run in enumerate(runs):
            if args.label:
                run.label = args.label[i]
            elif policies.count(run.policy) == 1:
                run.label = run.policy
            else:
                run.label = f"{run.policy} ({os.path.basename(os.path.normpath(args.runs[i]))})"
        written = draw(runs, args.out)
    except sc.CsvError as e:
        print(f"plot_simulation: {e}", file=sys.stderr)
        return 1
    for path in written:
        print(f"plot_simulation: wrote {path}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
