#!/usr/bin/python3
"""Runs one economy simulation split into shards over Dask's distributed scheduler.

Players are independent, so `prize-arcade simulate ... --shard I/N` plays players I*P/N up to
(I+1)*P/N and the shards in order are one run. Each Dask task runs the simulator binary on one
shard in a folder of its own and hands back its CSV files; at the end the shards are merged:
player_days.csv concatenated in player order, summary.csv and targets.csv recomputed from the
merged rows. The result is byte for byte what one `prize-arcade simulate` of all players writes.

  scripts/simulate_cluster.py --players 300 --days 30 --policy half --seed 7 --out out/half
  scripts/simulate_cluster.py ... --workers 12              # a local cluster of 12 processes
  scripts/simulate_cluster.py ... --scheduler tcp://10.0.0.5:8786   # a cluster already running

With --scheduler every worker machine needs the simulator binary at the --binary path (the
configuration file is sent along with each task).
"""
import argparse
import logging
import math
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import simulation_csv as sc  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
POLICIES = ("all-videos", "no-videos", "half")


def default_binary():
    """The release preset's game, else the debug one (whose sanitizers make it many times slower)."""
    for build in ("release", "debug"):
        path = os.path.join(ROOT, "build", build, "app", "prize-arcade")
        if os.access(path, os.X_OK):
            return path
    return None


def run_shard(shard, shards, binary, players, days, policy, seed, minutes_per_day, config_name, config_bytes):
    """A Dask task: plays one shard in a temporary folder on the worker and returns its files.

    Self-contained (it runs on worker machines that may not have this repository)."""
    import subprocess
    import tempfile

    with tempfile.TemporaryDirectory(prefix=f"simulate-shard{shard}-") as work:
        command = [binary, "simulate", "--players", str(players), "--days", str(days), "--policy", policy,
                   "--seed", str(seed), "--shard", f"{shard}/{shards}", "--out", os.path.join(work, "out")]
        if minutes_per_day is not None:
            command += ["--minutes-per-day", str(minutes_per_day)]
        if config_bytes is not None:
            config = os.path.join(work, config_name)
            with open(config, "wb") as f:
                f.write(config_bytes)
            command[2:2] = ["--config", config]
        env = dict(os.environ, SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy")
        started = time.monotonic()
        try:
            done = subprocess.run(command, capture_output=True, env=env)
        except OSError as e:
            return {"shard": shard, "rc": 127, "log": f"cannot start {binary}: {e}", "files": {}, "seconds": 0.0}
        result = {"shard": shard, "rc": done.returncode, "seconds": time.monotonic() - started,
                  "log": (done.stdout + done.stderr).decode("utf-8", "replace"), "files": {}}
        if done.returncode == 0:
            for name in ("player_days", "summary", "targets"):
                path = os.path.join(work, "out", name + ".csv")
                try:
                    with open(path, "rb") as f:
                        result["files"][name] = f.read()
                except OSError as e:
                    result["rc"], result["log"] = 1, result["log"] + f"\n{path}: {e}"
        return result


class MergeError(Exception):
    pass


def first_difference(ours, theirs):
    for number, (a, b) in enumerate(zip(ours, theirs), start=1):
        if a != b:
            return number, a, b
    if len(ours) != len(theirs):
        n = min(len(ours), len(theirs)) + 1
        return n, ours[n - 1] if n <= len(ours) else "(end)", theirs[n - 1] if n <= len(theirs) else "(end)"
    return None


def merge_shards(shard_dirs, policy, days):
    """The merged files' lines {name: [lines]} from the shard folders, in shard order.

    Warns when a shard's own summary or targets differ from what is recomputed from its rows:
    that means this script and the simulator no longer agree on the arithmetic."""
    all_lines, all_rows = [], []
    target_names, shard_targets = None, []
    last_player = None
    for directory in shard_dirs:
        files = sc.output_files(directory)
        shard = sc.read_player_days(files["player_days"])
        if shard.policy is not None and shard.policy != policy:
            raise MergeError(f"{files['player_days']}: policy {shard.policy!r}, expected {policy!r}")
        if shard.values and last_player is not None and shard.values[0][0] <= last_player:
            raise MergeError(f"{files['player_days']}: starts at player {shard.values[0][0]}, "
                             f"but an earlier shard already reached player {last_player}")
        if shard.values:
            last_player = shard.values[-1][0]
        _, targets = sc.read_targets(files["targets"])
        names = [t.name for t in targets]
        if target_names is None:
            target_names = names
        elif names != target_names:
            raise MergeError(f"{files['targets']}: targets {names}, but the first shard has {target_names}")
        shard_targets.append((files["targets"], shard, {t.name: t for t in targets}))
        check_shard(files, shard, targets, policy, days)
        all_lines += shard.lines
        all_rows += shard.values

    merged_targets = [",".join(sc.TARGETS_HEADER)]
    for name in target_names or []:
        balance, amount = name.rsplit("_", 1)[0], int(name.rsplit("_", 1)[1])
        if balance in sc.METRICS:
            days_by_player = sc.first_days(all_rows, balance, amount, days)
        else:
            days_by_player = target_days_from_shards(name, shard_targets)
        merged_targets.append(sc.target_line(policy, name, list(days_by_player.values())))
    return {
        "player_days": [",".join(sc.PLAYER_DAYS_HEADER)] + all_lines,
        "summary": sc.summary_lines(policy, all_rows, days),
        "targets": merged_targets,
    }


def target_days_from_shards(name, shard_targets):
    """Each player's first day at a target whose balance is not a column of player_days.csv.

    Only the shards' targets.csv know it, and their quartiles cannot be merged in general; they
    can when a shard has one player (its median is that player's day) or nobody reached it."""
    result = {}
    for path, shard, targets in shard_targets:
        target = targets[name]
        players = shard.players
        if target.reached == 0:
            result.update({p: math.inf for p in players})
        elif len(players) == 1:
            result[players[0]] = target.median if target.median is not None else math.inf
        else:
            raise MergeError(
                f"{path}: {target.reached} players reached {name}, whose balance is not a column of "
                "player_days.csv, so its days cannot be merged across shards; run with --shards equal "
                "to --players, or as one process")
    return result


def check_shard(files, shard, targets, policy, days):
    summary = sc.summary_lines(policy, shard.values, days)
    with open(files["summary"], encoding="utf-8") as f:
        theirs = f.read().split("\n")[:-1]
    diff = first_difference(summary, theirs)
    if diff:
        print(f"simulate_cluster: warning: {files['summary']} line {diff[0]} is {diff[2]!r}, recomputed from "
              f"its rows {diff[1]!r}; the merged summary follows the rows", file=sys.stderr)
    for number, target in enumerate(targets, start=2):
        if target.balance not in sc.METRICS:
            continue
        ours = sc.target_line(policy, target.name,
                              list(sc.first_days(shard.values, target.balance, target.amount, days).values()))
        with open(files["targets"], encoding="utf-8") as f:
            line = f.read().split("\n")[number - 1]
        if ours != line:
            print(f"simulate_cluster: warning: {files['targets']} line {number} is {line!r}, recomputed from "
                  f"its rows {ours!r}; the merged targets follow the rows", file=sys.stderr)


def write_atomically(path, lines):
    tmp = path + ".part"
    with open(tmp, "w", encoding="utf-8", newline="") as f:
        f.write("".join(line + "\n" for line in lines))
    os.replace(tmp, path)


def parse_args(argv):
    p = argparse.ArgumentParser(description=__doc__.split("\n\n")[0],
                                formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("--players", type=int, required=True)
    p.add_argument("--days", type=int, required=True)
    p.add_argument("--policy", choices=POLICIES, required=True)
    p.add_argument("--seed", type=int, default=1)
    p.add_argument("--config", help="configuration file (default: the shipped one)")
    p.add_argument("--minutes-per-day", type=int, help="minutes each player plays a day (default: the simulator's)")
    p.add_argument("--out", required=True, help="folder for player_days.csv, summary.csv, targets.csv")
    p.add_argument("--shards", type=int, help="number of shards (default: two per worker, at most one per player)")
    where = p.add_mutually_exclusive_group()
    where.add_argument("--workers", type=int, default=None,
                       help="processes of the local cluster (default: the cores, at most 8)")
    where.add_argument("--scheduler", help="address of a running Dask scheduler, such as tcp://host:8786")
    p.add_argument("--binary", default=default_binary(), help="the prize-arcade binary (default: build/release's, else build/debug's)")
    p.add_argument("--keep-shards", action="store_true", help="keep each shard's files under OUT/shards/")
    args = p.parse_args(argv)
    if args.players < 1 or args.days < 1:
        p.error("--players and --days must be at least 1")
    if args.workers is not None and args.workers < 1:
        p.error("--workers must be at least 1")
    if args.shards is not None and not 1 <= args.shards <= args.players:
        p.error("--shards must be between 1 and the number of players")
    if not args.binary:
        p.error("no built prize-arcade found under build/; build it or pass --binary")
    if not args.scheduler and not os.access(args.binary, os.X_OK):
        p.error(f"--binary {args.binary}: not an executable file")
    if args.config and not os.path.isfile(args.config):
        p.error(f"--config {args.config}: no such file")
    return args


def main(argv):
    args = parse_args(argv)
    from distributed import Client, LocalCluster, as_completed

    config_bytes = None
    if args.config:
        with open(args.config, "rb") as f:
            config_bytes = f.read()
    started = time.monotonic()
    cluster = None
    if args.scheduler:
        client = Client(args.scheduler)
        workers = max(1, sum(w.get("nthreads", 1) for w in client.scheduler_info()["workers"].values()))
    else:
        workers = args.workers or min(8, os.cpu_count() or 1)
        # Each worker runs one simulator process at a time; the scheduler and its dashboard take
        # any free port, so that several runs can share a machine (without an address the
        # dashboard asks for 8787 and warns when another run already holds it).
        cluster = LocalCluster(n_workers=workers, threads_per_worker=1, processes=True, memory_limit=0,
                               dashboard_address=":0", scheduler_port=0, silence_logs=logging.ERROR)
        client = Client(cluster)
    shards = args.shards or min(args.players, 2 * workers)
    print(f"simulate_cluster: {args.players} players x {args.days} days ({args.policy}) in {shards} shards "
          f"on {workers} workers, playing {args.binary}", flush=True)

    os.makedirs(args.out, exist_ok=True)
    shard_root = os.path.join(args.out, "shards")
    failed = None
    try:
        futures = [client.submit(run_shard, i, shards, os.path.abspath(args.binary) if not args.scheduler
                                 else args.binary, args.players, args.days, args.policy, args.seed,
                                 args.minutes_per_day, os.path.basename(args.config or ""), config_bytes, pure=False,
                                 key=f"simulate-{args.policy}-{args.seed}-shard-{i}-of-{shards}-{os.getpid()}")
                   for i in range(shards)]
        results = {}
        for future in as_completed(futures):
            r = future.result()
            if r["rc"] != 0:
                failed = r
                break
            results[r["shard"]] = r
            # Shards are named as the simulator's --shard I/N names them (from 0), as in a failure.
            print(f"simulate_cluster: shard {r['shard']}/{shards} done in {r['seconds']:.1f} s "
                  f"({len(results)} of {shards})", flush=True)
        if failed:
            for f in futures:
                f.cancel()
    finally:
        client.close()
        if cluster is not None:
            cluster.close()
    if failed:
        first = failed["shard"] * args.players // shards
        end = (failed["shard"] + 1) * args.players // shards
        print(f"simulate_cluster: shard {failed['shard']}/{shards} (players {first} to {end - 1}) failed "
              f"with exit code {failed['rc']}:\n{failed['log'].rstrip()}", file=sys.stderr)
        return 1

    shard_dirs = []
    for i in range(shards):
        directory = os.path.join(shard_root, f"{i:04d}")
        os.makedirs(directory, exist_ok=True)
        for name, data in results[i]["files"].items():
            with open(os.path.join(directory, name + ".csv"), "wb") as f:
                f.write(data)
        shard_dirs.append(directory)
    try:
        merged = merge_shards(shard_dirs, args.policy, args.days)
    except (sc.CsvError, MergeError) as e:
        print(f"simulate_cluster: {e}", file=sys.stderr)
        return 1
    for name, lines in merged.items():
        write_atomically(os.path.join(args.out, name + ".csv"), lines)
    if not args.keep_shards:
        import shutil
        shutil.rmtree(shard_root, ignore_errors=True)
    seconds = time.monotonic() - started
    player_days = len(merged["player_days"]) - 1
    print(f"simulate_cluster: {player_days} player-days written to {args.out} in {seconds:.1f} s "
          f"({player_days / seconds:.1f} player-days/s)")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
