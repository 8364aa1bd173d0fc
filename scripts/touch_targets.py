#!/usr/bin/env python3
"""Lists the buttons a player can see and tap that are smaller than a finger.

usage: scripts/touch_targets.py OUTPUT [MIN]

OUTPUT is what a runner script printed (one or more `dump tree`, with the `screenshot:` lines
between them naming each screen); MIN is the smallest width and height a touch target may have, in
canvas units (127 by default: 44 points on a phone 375 points wide, the canvas being 1080 wide).
Exits 1 when any shown, clickable button is smaller.
"""
import json
import sys


def dumps(text):
    """The trees in the output, each with the last screenshot named before it."""
    decoder = json.JSONDecoder()
    shot, at = "(before any screenshot)", 0
    while True:
        start = text.find("{", at)
        if start < 0:
            return
        for line in text[at:start].splitlines():
            if line.startswith("screenshot:"):
                shot = line.split("/")[-1]
        tree, at = decoder.raw_decode(text, start)
        yield shot, tree


def small_buttons(node, minimum, path="", alpha=1.0):
    alpha *= node.get("alpha", 1.0)
    path += "/" + node["name"]
    if not node.get("active") or alpha <= 0.01:
        return
    if node.get("button"):
        width, height = node["size"]
        if min(width, height) < minimum:
            yield path, width, height, node["position"]
    for child in node.get("children", []):
        yield from small_buttons(child, minimum, path, alpha)


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__)
    minimum = float(sys.argv[2]) if len(sys.argv) == 3 else 127.0
    with open(sys.argv[1], encoding="utf-8") as f:
        text = f.read()
    found = 0
    for shot, tree in dumps(text):
        for path, width, height, (x, y) in small_buttons(tree, minimum):
            print(f"{shot}: {path} is {width:.0f} x {height:.0f} at {x:.0f}, {y:.0f}")
            found += 1
    print(f"touch_targets: {found} button(s) under {minimum:.0f} units")
    sys.exit(1 if found else 0)


if __name__ == "__main__":
    main()
