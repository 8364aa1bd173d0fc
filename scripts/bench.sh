#!/usr/bin/env bash
# Builds the release preset, runs every benchmark in bench/ and prints one table of every figure
# against its goal (figure, value, goal, PASS/MISS, the machine's load when it was taken). The
# table also goes to out/bench/table.md, each program's own output to out/bench/<program>.txt.
#
#   scripts/bench.sh [--no-build] [--only NAME ...]    NAME: a program without bench_ (frames, store)
#
# The frame benchmark also runs its busiest scenes in a window of the default size; without a
# display it starts a private Xvfb for that run. The whole run takes about ten minutes on a
# loaded machine.
set -u
cd "$(dirname "$0")/.."
root=$(pwd)
out="$root/out/bench"
build=1
only=()
while [ $# -gt 0 ]; do
    case "$1" in
    --no-build) build=0 ;;
    --only) shift; only+=("$1") ;;
    *) echo "usage: scripts/bench.sh [--no-build] [--only NAME ...]" >&2; exit 2 ;;
    esac
    shift
done

names=()
for src in bench/*.cpp; do
    name=$(basename "$src" .cpp)
    if [ ${#only[@]} -gt 0 ] && [[ ! " ${only[*]} " =~ " $name " ]]; then continue; fi
    names+=("$name")
done
[ ${#names[@]} -gt 0 ] || { echo "bench.sh: no benchmark to run" >&2; exit 2; }

if [ $build = 1 ]; then
    targets=()
    for n in "${names[@]}"; do targets+=(--target "bench_$n"); done
    { CMAKE_CXX_COMPILER_LAUNCHER=ccache CCACHE_BASEDIR=/work cmake --preset release >/dev/null &&
        cmake --build --preset release -j6 "${targets[@]}" >/dev/null; } ||
        { echo "bench.sh: the release build failed" >&2; exit 1; }
fi

rm -rf "$out"
mkdir -p "$out"
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
bin="$root/build/release/bench"
window_scenes=menu,redgreen,plinko
failed=()
started=$(date +%s)

# A display for the window run: the one we have, or a private Xvfb stopped at the end.
xvfb_pid=""
stop_xvfb() { [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null; xvfb_pid=""; }
trap stop_xvfb EXIT
window_display() {
    if [ -n "${DISPLAY:-}" ]; then echo "$DISPLAY"; return 0; fi
    command -v Xvfb >/dev/null || return 1
    for n in $(seq 90 130); do
        [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] && continue
        Xvfb ":$n" -screen 0 1080x1920x24 -nolisten tcp >/dev/null 2>&1 &
        xvfb_pid=$!
        for _ in $(seq 50); do
            [ -e "/tmp/.X11-unix/X$n" ] && { echo ":$n"; return 0; }
            sleep 0.1
        done
        stop_xvfb
    done
    return 1
}

for n in "${names[@]}"; do
    exe="$bin/bench_$n"
    [ -x "$exe" ] || { failed+=("$n (not built)"); continue; }
    t0=$(date +%s)
    printf 'bench_%-14s ' "$n" >&2
    if grep -q 'benchmark/benchmark.h' "bench/$n.cpp"; then
        # A short minimum time: the programs that need long runs fix their own iterations.
        timeout 600 "$exe" --benchmark_min_time=0.1 --benchmark_out="$out/$n.json" --benchmark_out_format=json \
            >"$out/$n.txt" 2>&1 ||
            failed+=("$n")
    else
        timeout 600 "$exe" >"$out/$n.txt" 2>&1 || failed+=("$n")
    fi
    if [ "$n" = frames ]; then
        if display=$(window_display); then
            DISPLAY="$display" SDL_VIDEODRIVER=x11 timeout 600 "$exe" --window --only "$window_scenes" \
                >"$out/frames_window.txt" 2>&1 ||
                failed+=("frames --window")
            stop_xvfb
        else
            echo "no display and no Xvfb: the window run is left out" >"$out/frames_window.txt"
        fi
    fi
    echo "$(($(date +%s) - t0)) s" >&2
done

python3 - "$out" "${names[@]}" <<'PY'
import json, os, re, sys

out, names = sys.argv[1], sys.argv[2:]
rows = []  # (figure, value, unit, goal, verdict, load)


def add(figure, value, unit, goal="-", verdict="-", load="-"):
    rows.append((figure, value, unit, goal, verdict, load))


def judged(figure, value, unit, op, target):
    ok = value <= target if op == "<=" else value >= target
    add(figure, value, unit, f"{op} {target:g}", "PASS" if ok else "MISS")


def text(name):
    try:
        with open(os.path.join(out, name + ".txt"), encoding="utf-8", errors="replace") as f:
            return f.read()
    except OSError:
        return ""


for n in names:
    t = text(n) + (text("frames_window") if n == "frames" else "")
    figures = [l.split("\t") for l in t.splitlines() if l.startswith("FIGURE\t")]
    for f in figures:
        if len(f) >= 7:
            add(f[1], float(f[2]), f[3], f[4], f[5], f[6])
    # Programs that print their own summary lines rather than figures.
    if n == "store":
        m = re.search(r"store save median ([\d.]+) us, naive median ([\d.]+) us, ratio ([\d.]+), p99.9 ([\d.]+) us", t)
        if m:
            judged("store save median", float(m[1]), "us", "<=", 25)
            judged("store save vs rewriting a file, median ratio", float(m[3]), "x", ">=", 15)
            judged("store save p99.9", float(m[4]), "us", "<=", 1000)
    if n == "store_frames":
        m = re.search(r"median ([\d.]+) us, p99 ([\d.]+) us, p99.9 ([\d.]+) us, worst ([\d.]+) us", t)
        if m:
            judged("store saves at frame rate p99.9", float(m[3]), "us", "<=", 1000)
            judged("store saves at frame rate worst", float(m[4]), "us", "<=", 2000)
    # Google Benchmark programs: every benchmark's time, and its counters where no figure says more.
    try:
        with open(os.path.join(out, n + ".json")) as f:
            data = json.load(f)
    except (OSError, ValueError):
        data = None
    if data:
        load = data.get("context", {}).get("load_avg", ["-"])
        load = f"{load[0]:.1f}" if load and load[0] != "-" else "-"
        for b in data.get("benchmarks", []):
            if b.get("run_type") == "aggregate":
                continue
            unit = b.get("time_unit", "ns")
            add(f"{n}: {b['name']}", b.get("real_time", 0), unit, load=load)
            if figures:
                continue
            for key, value in b.items():
                if key.endswith(("_ms", "_us", "_ratio")) or key.startswith("ratio"):
                    add(f"{n}: {b['name']} {key}", value, key.rsplit("_", 1)[-1] if "_" in key else "", load=load)

width = max([len(r[0]) for r in rows] + [6])
lines = [f"| {'figure':<{width}} | {'value':>10} | {'unit':<4} | {'goal':<9} | {'':<4} | load |",
         f"|{'-' * (width + 2)}|{'-' * 12}|{'-' * 6}|{'-' * 11}|{'-' * 6}|------|"]
for f, v, u, g, verdict, load in rows:
    lines.append(f"| {f:<{width}} | {v:>10.3f} | {u:<4} | {g:<9} | {verdict:<4} | {load:>4} |")
misses = sum(1 for r in rows if r[4] == "MISS")
passes = sum(1 for r in rows if r[4] == "PASS")
lines.append("")
lines.append(f"{passes} goals met, {misses} missed, {len(rows)} figures.")
table = "\n".join(lines)
print(table)
with open(os.path.join(out, "table.md"), "w") as f:
    f.write(table + "\n")
PY

echo "bench.sh: $(($(date +%s) - started)) s; the table is in out/bench/table.md, each program's output beside it" >&2
if [ ${#failed[@]} -gt 0 ]; then
    echo "bench.sh: these did not finish cleanly: ${failed[*]} (see out/bench/)" >&2
    exit 1
fi
