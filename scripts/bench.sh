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
    # ccache speeds rebuilds where it is installed; a fresh machine builds without it.
    launcher=()
    command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
    { cmake --preset release "${launcher[@]}" >/dev/null &&
        cmake --build --preset release -j6 "${targets[@]}" >/dev/null; } ||
        { echo "bench.sh: the release build failed" >&2; exit 1; }
fi

rm -rf "$out"
mkdir -p "$out/shots"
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
        # The frame scenes' screenshots go beside the figures, not into the source tree.
        extra=()
        [ "$n" = frames ] && extra=(--shots-dir "$out/shots")
        timeout 600 "$exe" "${extra[@]}" >"$out/$n.txt" 2>&1 || failed+=("$n")
    fi
    if [ "$n" = frames ]; then
        if display=$(window_display); then
            DISPLAY="$display" SDL_VIDEODRIVER=x11 timeout 600 "$exe" --window --only "$window_scenes" --shots-dir "$out/shots" \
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
# The table's sections, in this order; each row is (figure, value, unit, goal, verdict, load).
sections = {k: [] for k in ("store", "drawing", "frames", "startup", "memory", "simulator", "other")}
titles = {
    "store": "Store saves",
    "drawing": "Drawing the busiest screen (1080x1920, software renderer)",
    "frames": "Frames per screen (update = the game's step, draw = the renderer)",
    "startup": "Start-up",
    "memory": "Peak memory",
    "simulator": "Economy simulator",
    "other": "Other benchmarks (time per iteration)",
}
missing = []  # figures with a goal that no program gave


def text(name):
    try:
        with open(os.path.join(out, name + ".txt"), encoding="utf-8", errors="replace") as f:
            return f.read()
    except OSError:
        return ""


def results(name):
    try:
        with open(os.path.join(out, name + ".json")) as f:
            return json.load(f)
    except (OSError, ValueError):
        return None


def load_of(data):
    load = (data or {}).get("context", {}).get("load_avg") or []
    return f"{load[0]:.1f}" if load else "-"


def add(section, figure, value, unit, goal="-", verdict="-", load="-"):
    sections[section].append((figure, value, unit, goal, verdict, load))


def judged(section, figure, value, unit, op, target, load="-"):
    ok = value <= target if op == "<=" else value >= target
    add(section, figure, value, unit, f"{op} {target:g}", "PASS" if ok else "MISS", load)


figure_section = {"frames": "frames", "startup": "startup", "peak_rss": "memory", "simulate": "simulator"}
for n in names:
    t = text(n) + (text("frames_window") if n == "frames" else "")
    data = results(n)
    load = load_of(data)
    # Figure lines: FIGURE <tab> name <tab> value <tab> unit <tab> goal <tab> verdict <tab> load
    figures = [l.split("\t") for l in t.splitlines() if l.startswith("FIGURE\t")]
    for f in figures:
        if len(f) >= 7:
            add(figure_section.get(n, "other"), f[1], float(f[2]), f[3], f[4], f[5], f[6])
    # Programs that print their own summary lines rather than figure lines.
    if n == "store":
        m = re.search(r"store save median ([\d.]+) us, naive median ([\d.]+) us, ratio ([\d.]+), p99.9 ([\d.]+) us", t)
        if m:
            judged("store", "back-to-back saves: median", float(m[1]), "us", "<=", 25, load)
            judged("store", "back-to-back saves: p99.9", float(m[4]), "us", "<=", 1000, load)
            judged("store", "back-to-back saves: rewriting a file / store, medians", float(m[3]), "x", ">=", 15, load)
        else:
            missing.append("store save median and p99.9 (bench_store)")
    if n == "store_frames":
        m = re.search(r"median ([\d.]+) us, p99 ([\d.]+) us, p99.9 ([\d.]+) us, worst ([\d.]+) us", t)
        if m:
            add("store", "saves at frame rate, checkpoints running: median", float(m[1]), "us")
            add("store", "saves at frame rate, checkpoints running: p99", float(m[2]), "us")
            judged("store", "saves at frame rate, checkpoints running: p99.9", float(m[3]), "us", "<=", 1000)
            judged("store", "saves at frame rate, checkpoints running: worst", float(m[4]), "us", "<=", 2000)
        else:
            missing.append("store worst save and p99.9 at frame rate (bench_store_frames)")
    if n == "busy_screen":
        found = False
        for m in re.finditer(r"busy screen draw \((canvas|renderer) paths\) over \d+ frames: median ([\d.]+) ms, "
                             r"p99 ([\d.]+) ms, worst ([\d.]+) ms", t):
            found = True
            paths = "the canvas' paths" if m[1] == "canvas" else "the renderer's own paths (for comparison)"
            if m[1] == "canvas":
                judged("drawing", f"busy screen, {paths}: draw median", float(m[2]), "ms", "<=", 8, load)
            else:
                add("drawing", f"busy screen, {paths}: draw median", float(m[2]), "ms", load=load)
            add("drawing", f"busy screen, {paths}: draw p99", float(m[3]), "ms", load=load)
            add("drawing", f"busy screen, {paths}: draw worst", float(m[4]), "ms", load=load)
        if not found:
            missing.append("busy screen draw median (bench_busy_screen)")
    if n == "render" and data:
        # The synthetic frames beside the real one: 500 sprites, and the same drawn by the renderer alone.
        for b in data.get("benchmarks", []):
            if b.get("run_type") != "aggregate" and "median_ms" in b and b["name"].startswith("BM_Frame500"):
                add("drawing", f"synthetic frame ({b['name']}): draw median", b["median_ms"], "ms", load=load)
    if n == "simulate" and not figures:
        for m in re.finditer(r"([\d.]+)\s*player-days/s(?:ec)? per core", t):
            add("simulator", "player-days/s per core", float(m[1]), "/s")
    # Every Google Benchmark program's rows, their time per iteration.
    if data:
        for b in data.get("benchmarks", []):
            if b.get("run_type") == "aggregate":
                continue
            add("other", f"{n}: {b['name']}", b.get("real_time", 0), b.get("time_unit", "ns"), load=load)

for n, what in (("frames", "per-screen frames"), ("startup", "start-up"), ("peak_rss", "peak memory")):
    if n in names and not sections[figure_section[n]]:
        missing.append(f"{what} (bench_{n})")

rows = [r for s in sections.values() for r in s]
width = max([len(r[0]) for r in rows] + [6])
rule = f"|{'-' * (width + 2)}|{'-' * 12}|{'-' * 6}|{'-' * 11}|{'-' * 6}|------|"
lines = []
for key, section in sections.items():
    if not section:
        continue
    lines += ["", f"### {titles[key]}", "",
              f"| {'figure':<{width}} | {'value':>10} | {'unit':<4} | {'goal':<9} | {'':<4} | load |", rule]
    for f, v, u, g, verdict, load in section:
        lines.append(f"| {f:<{width}} | {v:>10.3f} | {u:<4} | {g:<9} | {verdict:<4} | {load:>4} |")
misses = sum(1 for r in rows if r[4] == "MISS")
passes = sum(1 for r in rows if r[4] == "PASS")
lines.append("")
lines.append(f"{passes} goals met, {misses} missed, {len(rows)} figures.")
for m in missing:
    lines.append(f"No figure: {m}.")
table = "\n".join(lines).lstrip("\n")
print(table)
with open(os.path.join(out, "table.md"), "w") as f:
    f.write(table + "\n")
PY

echo "bench.sh: $(($(date +%s) - started)) s; the table is in out/bench/table.md, each program's output beside it" >&2
if [ ${#failed[@]} -gt 0 ]; then
    echo "bench.sh: these did not finish cleanly: ${failed[*]} (see out/bench/)" >&2
    exit 1
fi
