#!/usr/bin/env bash
# A window session recorded and replayed headless: the game in a real window (under Xvfb) with
# real-time frames, mouse clicks sent with xdotool and the store-review answer arriving from a
# slow local server whenever it comes, recorded with --record; the recording replayed headless
# with the server gone must end in the same store and the same analytics events. Without its
# HTTP answer the same replay must not (the answer switches B mode on).
set -u
game=$(realpath "$1")
root=$(cd "$(dirname "$0")/../.." && pwd)
compare="$root/tests/shell/record_replay/compare_dumps.py"
work=$(mktemp -d)
display=""
cleanup() {
  [ -n "${game_pid:-}" ] && kill "$game_pid" 2>/dev/null
  [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null
  [ -n "${server_pid:-}" ] && kill "$server_pid" 2>/dev/null
  [ -n "${KEEP:-}" ] && echo "kept $work" || rm -rf "$work"
}
trap cleanup EXIT

python3 "$root/tests/shell/record_replay/slow_server.py" "$work/port" 0.8 200 '{"store_review":true}' &
server_pid=$!
for _ in $(seq 100); do [ -s "$work/port" ] && break; sleep 0.05; done
[ -s "$work/port" ] || { echo "FAIL: the local server did not start"; exit 1; }
# The query stands for a key: the recording must not keep it.
printf '{ "store_review_url": "http://127.0.0.1:%s/store_review?key=K3Y-IN-THE-QUERY" }\n' "$(cat "$work/port")" \
  > "$work/settings.json"

for n in $(seq 90 140); do
  if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then display=":$n"; break; fi
done
[ -n "$display" ] || { echo "FAIL: no free X display number"; exit 1; }
Xvfb "$display" -screen 0 1080x1920x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 50); do xdpyinfo -display "$display" >/dev/null 2>&1 && break; sleep 0.1; done

# The software renderer keeps the machine's other work going (llvmpipe would take every core).
DISPLAY="$display" SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy SDL_RENDER_DRIVER=software \
  "$game" --data-dir "$work/window" --settings "$work/settings.json" --record "$work/window.replay" \
  >"$work/game.log" 2>&1 &
game_pid=$!

wid=""
stable=0
for _ in $(seq 150); do
  found=$(DISPLAY="$display" xdotool search --onlyvisible --name "Prize Arcade" 2>/dev/null | tail -n 1)
  if [ -n "$found" ] && DISPLAY="$display" xwininfo -id "$found" >/dev/null 2>&1; then
    if [ "$found" = "$wid" ]; then stable=$((stable + 1)); else wid=$found; stable=0; fi
    [ "$stable" -ge 10 ] && break
  else
    wid=""; stable=0
  fi
  sleep 0.1
done
[ -n "$wid" ] && [ "$stable" -ge 10 ] || { echo "FAIL: the game window did not appear"; cat "$work/game.log"; exit 1; }
read -r ww wh < <(DISPLAY="$display" xwininfo -id "$wid" | awk '/Width:/{w=$2} /Height:/{h=$2} END{print w, h}')

click() { # canvas X Y (origin bottom-left, 1080 x 1920)
  DISPLAY="$display" xdotool mousemove --window "$wid" $(($1 * ww / 1080)) $(((1920 - $2) * wh / 1920)) click 1
}
# Loading (with the probe's answer on its way), then the terms, the welcome gift and its reward.
sleep 8
click 540 610
sleep 2.5
click 540 710
sleep 2.5
click 540 676
sleep 2.5
kill "$server_pid"; wait "$server_pid" 2>/dev/null; server_pid=""
kill "$game_pid"; wait "$game_pid" 2>/dev/null; game_pid=""

replay="$work/window.replay"
for want in "^http replay on" "^http answer 1 200 text" "^pointer down" "^frame 0\.0" "^app quit"; do
  grep -q "$want" "$replay" || { echo "FAIL: the recording has no line like '$want'"; head -30 "$replay"; cat "$work/game.log"; exit 1; }
done
if grep -q "K3Y" "$replay"; then echo "FAIL: the recording keeps the request's query"; exit 1; fi

# The store as each run left it on disk, and the analytics events each one wrote.
dump_of() { # data-dir output
  printf 'dump store\n' > "$work/dump.play"
  SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "$game" --headless --script "$work/dump.play" --data-dir "$1" > "$2.store" 2>&1
  python3 - "$1/analytics.jsonl" "$2.store" > "$2" <<'PY'
import json, sys
print(open(sys.argv[2]).read())
print(json.dumps([json.loads(l) for l in open(sys.argv[1]) if l.strip()]))
PY
}
SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "$game" --headless --script "$replay" --data-dir "$work/replayed" \
  --settings "$work/settings.json" > "$work/replay.txt" 2>&1 || { echo "FAIL: the replay exited $?"; tail -20 "$work/replay.txt"; exit 1; }
grep -v "^http answer" "$replay" > "$work/without_answer.play"
SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "$game" --headless --script "$work/without_answer.play" \
  --data-dir "$work/unanswered" --settings "$work/settings.json" > "$work/unanswered.txt" 2>&1 ||
  { echo "FAIL: the replay without its answer exited $?"; tail -20 "$work/unanswered.txt"; exit 1; }

dump_of "$work/window" "$work/window.dump"
dump_of "$work/replayed" "$work/replayed.dump"
dump_of "$work/unanswered" "$work/unanswered.dump"
grep -q '"MG_PackB"' "$work/window.dump" || { echo "FAIL: the window session did not get B mode from the probe"; cat "$work/game.log"; exit 1; }
# A short session sends few events of its own (B mode's among them).
python3 "$compare" "$work/window.dump" "$work/replayed.dump" --min-events 1 || exit 1
python3 "$compare" "$work/window.dump" "$work/unanswered.dump" --differ || exit 1
echo "ok   $(grep -c '^frame ' "$replay") window frames of their own lengths replayed headless"
