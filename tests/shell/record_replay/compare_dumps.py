#!/usr/bin/env python3
"""Compares the store and analytics dumps at the end of two runner outputs.

compare_dumps.py FIRST SECOND [--differ] [--min-events N]

Each output ends in `dump store` then `dump events`. They must be equal (or, with --differ, must
not be). The start-up event "open" is sent from the analytics worker thread when its readiness
check ends, so where it falls among the other events depends on thread timing, not on the play:
those are compared as a count, every other event in order.
"""
import json
import sys


def last_two_dumps(path):
    text = open(path).read()
    decoder, values = json.JSONDecoder(), []
    for line_start in [0] + [k + 1 for k, c in enumerate(text) if c == "\n"]:
        if text[line_start:line_start + 1] in ("{", "["):
            try:
                value, _ = decoder.raw_decode(text, line_start)
                values.append(value)
            except ValueError:
                pass
    return values[-2:]


def split(events):
    is_open = lambda e: isinstance(e, dict) and e.get("event") == "open"
    return [e for e in events if not is_open(e)], sum(1 for e in events if is_open(e))


def difference(first, second):
    (store_a, events_a), (store_b, events_b) = first, second
    (events_a, opens_a), (events_b, opens_b) = split(events_a), split(events_b)
    if opens_a != opens_b:
        return f"{opens_a} and {opens_b} start-up events"
    if store_a != store_b:
        diff = sorted(k for k in set(store_a) | set(store_b) if store_a.get(k) != store_b.get(k))
        return f"the stores differ in {diff}: {[(store_a.get(k), store_b.get(k)) for k in diff][:6]}"
    if events_a != events_b:
        n = next((i for i, (a, b) in enumerate(zip(events_a, events_b)) if a != b),
                 min(len(events_a), len(events_b)))
        return (f"the events differ from #{n} ({len(events_a)} and {len(events_b)}): "
                f"{events_a[n:n + 2]} / {events_b[n:n + 2]}")
    return None


def main():
    first, second = last_two_dumps(sys.argv[1]), last_two_dumps(sys.argv[2])
    want_difference = "--differ" in sys.argv[3:]
    min_events = int(sys.argv[sys.argv.index("--min-events") + 1]) if "--min-events" in sys.argv else 5
    if len(first) != 2 or len(second) != 2:
        sys.exit("FAIL: the dumps are missing")
    found = difference(first, second)
    store, events = first[0], split(first[1])[0]
    if want_difference:
        if found is None:
            sys.exit("FAIL: the runs end in the same store and events")
        print(f"ok   {found}")
        return
    if found is not None:
        sys.exit(f"FAIL: {found}")
    if len(store) < 5 or len(events) < min_events:
        sys.exit(f"FAIL: too little happened to compare ({len(store)} keys, {len(events)} events)")
    print(f"ok   the same store ({len(store)} keys) and events ({len(events)})")


main()
