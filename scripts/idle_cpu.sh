#!/usr/bin/env bash
# How much CPU the game uses sitting idle in a window without a GPU: starts a private Xvfb
# (1080 x 1920), runs the release game in it on a fresh data folder, lets it settle, then reads
# the process' CPU time (all threads) from /proc over a stretch and prints it as % of one core.
#
#   scripts/idle_cpu.sh [--seconds N] [--settle N] [-- ENV=VALUE ...]
#
# Each ENV=VALUE after -- is set for the game only (LP_NUM_THREADS=4, SDL_RENDER_DRIVER=software).
# Linux only: it reads /proc. Prints "idle window CPU: P % of one core over N s (ENV)".
set -u
cd "$(dirname "$0")/.."
seconds=20
settle=6
envs=()
while [ $# -gt 0 ]; do
    case "$1" in
    --seconds) shift; seconds=$1 ;;
    --settle) shift; settle=$1 ;;
    --) shift; envs=("$@"); break ;;
    *) echo "usage: scripts/idle_cpu.sh [--seconds N] [--settle N] [-- ENV=VALUE ...]" >&2; exit 2 ;;
    esac
    shift
done
game=build/release/app/prize-arcade
[ -x "$game" ] || { echo "idle_cpu.sh: build the release preset first ($game is missing)" >&2; exit 1; }
command -v Xvfb >/dev/null || { echo "idle_cpu.sh: Xvfb is not installed" >&2; exit 1; }

display=""
for n in $(seq 140 180); do
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] && continue
    display=":$n"
    break
done
[ -n "$display" ] || { echo "idle_cpu.sh: no free X display number" >&2; exit 1; }
data=$(mktemp -d)
xvfb_pid=""
game_pid=""
cleanup() {
    [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null && wait "$game_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
    rm -rf "$data"
}
trap cleanup EXIT
Xvfb "$display" -screen 0 1080x1920x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.1; done

env DISPLAY="$display" SDL_AUDIODRIVER=dummy "${envs[@]}" "$game" --data-dir "$data" >"$data/game.log" 2>&1 &
game_pid=$!
sleep "$settle"
kill -0 "$game_pid" 2>/dev/null || { echo "idle_cpu.sh: the game exited early:" >&2; cat "$data/game.log" >&2; exit 1; }

# Fields 14 and 15 of /proc/PID/stat: user and system time in clock ticks, every thread summed.
# The name in field 2 has no spaces here, so plain field numbers hold.
ticks() { awk '{print $14 + $15}' "/proc/$game_pid/stat"; }
hz=$(getconf CLK_TCK)
t0=$(ticks)
s0=$(date +%s.%N)
sleep "$seconds"
t1=$(ticks)
s1=$(date +%s.%N)
threads=$(ls "/proc/$game_pid/task" | wc -l)
awk -v t0="$t0" -v t1="$t1" -v s0="$s0" -v s1="$s1" -v hz="$hz" -v th="$threads" -v env="${envs[*]:-defaults}" \
    'BEGIN { printf "idle window CPU: %.0f %% of one core over %.1f s (%s; %d threads)\n", 100 * (t1 - t0) / hz / (s1 - s0), s1 - s0, env, th }'
