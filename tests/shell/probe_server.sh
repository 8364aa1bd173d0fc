#!/usr/bin/env bash
# The store-review probe against a real local server, through the runner: the exact answer
# switches B mode on and is stored, near misses do not, a late answer after loading changes
# nothing, and every start's request reaches the server.
set -u
game="$1"
root=$(cd "$(dirname "$0")/../.." && pwd)
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
work=$(mktemp -d)
server_pid=
cleanup() {
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# One answer per start of the script, in order.
answers='[[200, "{\"store_review\": true}"],
          [200, "{\"Store_Review\":true}"],
          [204, ""],
          [201, "{\"store_review\":true}"],
          [200, "{\"store_review\":true}"],
          [200, "{\"store_review\":true}"]]'
python3 "$root/tests/shell/probe_server/server.py" "$work/port" "$work/requests" "$answers" &
server_pid=$!
for _ in $(seq 100); do [ -s "$work/port" ] && break; sleep 0.05; done
if [ ! -s "$work/port" ]; then echo "FAIL: the local server did not start"; exit 1; fi
port=$(cat "$work/port")
printf '{ "store_review_url": "http://127.0.0.1:%s/store_review" }\n' "$port" > "$work/settings.json"

"$game" --headless --script "$root/tests/shell/probe_server/probe_answers.play" --seed 1 \
  --clock "2026-01-05 10:00:00" --data-dir "$work/data" --settings "$work/settings.json" \
  --shots-dir "$root/build/shots" > "$work/out.txt" 2>&1
rc=$?
if [ "$rc" -ne 0 ]; then
  echo "FAIL: the probe script exited $rc"; cat "$work/out.txt"; exit 1
fi
# Six starts asked; the seventh found B mode stored and asked nothing.
count=$(wc -l < "$work/requests")
if [ "$count" -ne 6 ]; then
  echo "FAIL: the server saw $count requests, expected 6"; cat "$work/requests" "$work/out.txt"; exit 1
fi
echo "ok   probe against a local server ($count requests)"
