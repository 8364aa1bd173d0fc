#!/usr/bin/env bash
# A window session recorded and replayed headless: the game in a real window (under Xvfb) with
# real-time frames, mouse clicks sent with xdotool, the window hidden and shown again (the app
# sent away and back), a daily sign-in paid by a video, a roll of the dice, the Escape key (the
# back key) and the store-review answer arriving from a slow local server whenever it comes,
# recorded with --record; the recording replayed headless with the server gone must end in the
# same store, the same analytics events and the same screen as the window's last one. Without its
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
# Every video fills, so that the sign-in's is shown.
printf '{ "store_review_url": "http://127.0.0.1:%s/store_review?key=K3Y-IN-THE-QUERY", "ads_sim_fill_rate": 1.0 }\n' \
  "$(cat "$work/port")" > "$work/settings.json"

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
x() { DISPLAY="$display" xdotool "$@"; }
# The game's own time, read from the recording as it is written: on a loaded machine the window's
# frames come late and are cut to 0.25 s, so the game's clock falls behind the wall's, and a click
# timed by the wall would come before the screen it is meant for.
game_time() { awk '/^frame /{t+=$2} /^frames /{t+=$2/60} END{printf "%.3f\n", t}' "$work/window.replay"; }
wait_game() { # SECONDS of the game's time from now
  local until
  until=$(awk -v a="$(game_time)" -v b="$1" 'BEGIN{print a+b}')
  for _ in $(seq 600); do
    awk -v t="$(game_time)" -v u="$until" 'BEGIN{exit !(t>=u)}' && return 0
    sleep 0.2
  done
  echo "FAIL: $1 s of the game's time did not pass in 120 s"; grep -v '^frame' "$work/window.replay" | tail -30; exit 1
}
wait_line() { # REGEX: until the recording has a line like it (a decision of the ad network)
  for _ in $(seq 600); do
    grep -q "$1" "$work/window.replay" && return 0
    sleep 0.2
  done
  echo "FAIL: the recording has no line like '$1' after 120 s"; grep -v '^frame' "$work/window.replay" | tail -30
  grep -h "MG_Prefabs\|ads:" "$work/window/log.txt"; exit 1
}
wait_log() { # TEXT: until the game's log has it (a pop-up's layout is logged when first loaded)
  for _ in $(seq 600); do
    grep -q "$1" "$work/window/log.txt" 2>/dev/null && return 0
    sleep 0.2
  done
  echo "FAIL: the game's log has no '$1' after 120 s"; grep -v '^frame' "$work/window.replay" | tail -30
  cat "$work/window/log.txt"; exit 1
}
# Loading (with the probe's answer on its way), then the terms, the welcome gift and its reward
# (gold or cash, as the gift rolls).
wait_log "MG_PopPanelTerms"; wait_game 1.5
click 540 610
wait_game 2.5
click 540 710
wait_log "MG_PopPanel_Reward\|MG_PopPanel_CashReward"; wait_game 2
click 540 676
wait_game 2.5
kill "$server_pid"; wait "$server_pid" 2>/dev/null; server_pid=""
# Away and back: hidden (a minimised window), shown and given the focus again.
x windowunmap "$wid"; sleep 1.5
x windowmap "$wid"; sleep 1; x windowfocus "$wid"; wait_game 1
# The daily sign-in with its video, the video closed once it has paid, the reward claimed; then
# the dice and a roll, and the back key.
click 100 1410
wait_log "MG_PopPanel_Sign"; wait_game 2
click 540 395
wait_line "^ads outcome rewarded reward"; wait_game 0.5
click 965 1696; wait_game 2.5
click 540 676; wait_game 3.5
click 328 134; wait_game 2.5
click 540 890; wait_game 5
x key Escape; wait_game 1.5
# The window's last screen, taken while the game is held still so that no frame comes after it.
kill -STOP "$game_pid"
DISPLAY="$display" xwd -silent -id "$wid" -out "$work/window_end.xwd"
kill -CONT "$game_pid"
kill "$game_pid"; wait "$game_pid" 2>/dev/null; game_pid=""

replay="$work/window.replay"
for want in "^http replay on" "^http answer 1 200 text" "^pointer down" "^frame 0\.0" "^app quit" "^app pause" \
            "^app resume" "^app focus-gained" "^app back" "^ads outcome rewarded shown" "^ads outcome rewarded reward"; do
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
# The replay's screen as the window's was when it quit, and as it was at the first click (the
# terms), which the comparison must tell apart from the last.
awk '/^app quit$/ { print "screenshot replayed_end.png" }
     /^pointer down/ && !first { print "screenshot replayed_first_click.png"; first = 1 } { print }' \
  "$replay" > "$work/replay_shot.play"
SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "$game" --headless --script "$work/replay_shot.play" --data-dir "$work/replayed" \
  --settings "$work/settings.json" --shots-dir "$work" > "$work/replay.txt" 2>&1 ||
  { echo "FAIL: the replay exited $?"; tail -20 "$work/replay.txt"; exit 1; }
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
screens="$root/tests/shell/record_replay/compare_screens.py"
python3 "$screens" "$work/window_end.xwd" "$work/replayed_end.png" || exit 1
python3 "$screens" "$work/window_end.xwd" "$work/replayed_first_click.png" --differ || exit 1
echo "ok   $(grep -c '^frame ' "$replay") window frames of their own lengths replayed headless"
