#!/usr/bin/env bash
# Record and replay: a scripted session recorded with --record, then the recording replayed with
# another --seed and --clock on the command line (the recording carries its own), must end in the
# same store and the same analytics events.
set -u
game="$1"
root=$(cd "$(dirname "$0")/../.." && pwd)
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$game" --headless --script "$root/tests/shell/record_replay/session.play" --seed 1 \
  --clock "2026-01-05 10:00:00" --data-dir "$work/first" --record "$work/session.replay" > "$work/first.txt" 2>&1
rc=$?
if [ "$rc" -ne 0 ]; then echo "FAIL: the session exited $rc"; tail -30 "$work/first.txt"; exit 1; fi
if ! grep -q "^pointer down" "$work/session.replay" || ! grep -q "^frame 0.0212999" "$work/session.replay"; then
  echo "FAIL: the recording lacks touches or frame lengths"; head -40 "$work/session.replay"; exit 1
fi

{ cat "$work/session.replay"; printf 'dump store\ndump events\n'; } > "$work/replay.play"
"$game" --headless --script "$work/replay.play" --seed 99 --clock "2030-06-01 00:00:00" \
  --data-dir "$work/second" > "$work/second.txt" 2>&1
rc=$?
if [ "$rc" -ne 0 ]; then echo "FAIL: the replay exited $rc"; tail -30 "$work/second.txt"; exit 1; fi

python3 - "$work/first.txt" "$work/second.txt" <<'PY'
import json, sys

def last_two_dumps(path):
    text = open(path).read()
    decoder, values, i = json.JSONDecoder(), [], 0
    for line_start in [0] + [k + 1 for k, c in enumerate(text) if c == "\n"]:
        if text[line_start:line_start + 1] in ("{", "["):
            try:
                value, _ = decoder.raw_decode(text, line_start)
                values.append(value)
            except ValueError:
                pass
    return values[-2:]

first, second = last_two_dumps(sys.argv[1]), last_two_dumps(sys.argv[2])
if len(first) != 2 or len(second) != 2:
    sys.exit("FAIL: the dumps are missing")
store_a, events_a = first
store_b, events_b = second
# The start-up event "open" is sent from the analytics worker thread when its readiness check
# ends, so where it falls among the other events depends on thread timing, not on the play:
# those are compared as a count, every other event in order.
def split(events):
    is_open = lambda e: isinstance(e, dict) and e.get("event") == "open"
    return [e for e in events if not is_open(e)], sum(1 for e in events if is_open(e))
(events_a, opens_a), (events_b, opens_b) = split(events_a), split(events_b)
if opens_a != opens_b:
    sys.exit(f"FAIL: {opens_a} and {opens_b} start-up events")
if store_a != store_b:
    diff = sorted(k for k in set(store_a) | set(store_b) if store_a.get(k) != store_b.get(k))
    sys.exit(f"FAIL: the stores differ in {diff}: {[(store_a.get(k), store_b.get(k)) for k in diff]}")
if events_a != events_b:
    n = next((i for i, (a, b) in enumerate(zip(events_a, events_b)) if a != b), min(len(events_a), len(events_b)))
    sys.exit(f"FAIL: the events differ from #{n} ({len(events_a)} and {len(events_b)}): "
             f"{events_a[n:n + 2]} / {events_b[n:n + 2]}")
if len(store_a) < 5 or len(events_a) < 5:
    sys.exit(f"FAIL: too little happened to compare ({len(store_a)} keys, {len(events_a)} events)")
print(f"ok   replay ends in the same store ({len(store_a)} keys) and events ({len(events_a)}, and {opens_a} start-up events)")
PY
