#!/usr/bin/env bash
# Plays as a person would: the game in a real window (under Xvfb), a mouse click sent with
# xdotool, and its effect checked in the stored value and in the window's pixels.
set -u
game=$(realpath "$1")
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
display=""
cleanup() {
  [ -n "${game_pid:-}" ] && kill "$game_pid" 2>/dev/null
  [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

for n in $(seq 90 140); do
  if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then display=":$n"; break; fi
done
[ -n "$display" ] || { echo "FAIL: no free X display number"; exit 1; }
Xvfb "$display" -screen 0 1080x1920x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 50); do xdpyinfo -display "$display" >/dev/null 2>&1 && break; sleep 0.1; done

export DISPLAY="$display" SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy
"$game" --data-dir "$work/data" --layout "$root/tests/data/runner/TwoButtons.json" >"$work/game.log" 2>&1 &
game_pid=$!

# SDL may make and drop a helper window while it sets up the renderer: take the visible game
# window once it has stayed the same for a second.
wid=""
stable=0
for _ in $(seq 150); do
  found=$(xdotool search --onlyvisible --name "Prize Arcade" 2>/dev/null | tail -n 1)
  if [ -n "$found" ] && xwininfo -id "$found" >/dev/null 2>&1; then
    if [ "$found" = "$wid" ]; then stable=$((stable + 1)); else wid=$found; stable=0; fi
    [ "$stable" -ge 10 ] && break
  else
    wid=""; stable=0
  fi
  sleep 0.1
done
[ -n "$wid" ] && [ "$stable" -ge 10 ] || { echo "FAIL: the game window did not appear"; cat "$work/game.log"; exit 1; }

# The window is 540 x 960: half the canvas. Button A's centre is canvas (290, 1360), which is
# window (145, 280) with y measured from the top.
read -r ww wh < <(xwininfo -id "$wid" | awk '/Width:/{w=$2} /Height:/{h=$2} END{print w, h}')
x=$((290 * ww / 1080)); y=$(((1920 - 1360) * wh / 1920))
# The window has stood still for a second, so its frame is shown again rather than drawn: the
# label under the buttons must still change when the click counts.
xwd -id "$wid" -silent >"$work/before.xwd"
xdotool mousemove --window "$wid" "$x" "$y" click 1
sleep 1

# The button's red in the window's pixels, read from an X dump of the window.
xwd -id "$wid" -silent >"$work/window.xwd"
pixel=$(python3 - "$work/window.xwd" "$x" "$y" <<'PY'
import struct, sys
data = open(sys.argv[1], 'rb').read()
x, y = int(sys.argv[2]), int(sys.argv[3])
header_size, = struct.unpack('>I', data[0:4])
fields = struct.unpack('>25I', data[0:100])
width, height, bpp, bytes_per_line, ncolors = fields[4], fields[5], fields[11], fields[12], fields[19]
offset = header_size + ncolors * 12 + y * bytes_per_line + x * (bpp // 8)
b, g, r = data[offset], data[offset + 1], data[offset + 2]
print('%02X%02X%02X' % (r, g, b))
PY
)
case "$pixel" in
  F?00??|FF0000) echo "ok   the window shows button A's red at ($x, $y)";;
  *) echo "FAIL: expected red at ($x, $y), got #$pixel"; exit 1;;
esac

# LabelA ("taps none", then the count) spans canvas x 90..990, y 600..720.
changed=$(python3 - "$work/before.xwd" "$work/window.xwd" "$ww" "$wh" <<'PY'
import struct, sys
def rows(path, ww, wh):
    data = open(path, 'rb').read()
    header_size, = struct.unpack('>I', data[0:4])
    fields = struct.unpack('>25I', data[0:100])
    bpp, bytes_per_line, ncolors = fields[11], fields[12], fields[19]
    x0, x1 = 90 * ww // 1080, 990 * ww // 1080
    y0, y1 = (1920 - 720) * wh // 1920, (1920 - 600) * wh // 1920
    base = header_size + ncolors * 12
    return [data[base + y * bytes_per_line + x0 * (bpp // 8): base + y * bytes_per_line + x1 * (bpp // 8)]
            for y in range(y0, y1)]
ww, wh = int(sys.argv[3]), int(sys.argv[4])
before, after = rows(sys.argv[1], ww, wh), rows(sys.argv[2], ww, wh)
print(sum(a != b for a, b in zip(before, after)))
PY
)
if [ "${changed:-0}" -gt 0 ]; then
  echo "ok   the label under the buttons changed after the click ($changed rows)"
else
  echo "FAIL: the window still shows the label from before the click"; exit 1
fi

# Closing the window ends the game; its store then tells what the click did.
kill "$game_pid"; wait "$game_pid" 2>/dev/null; game_pid=""
taps=$(sqlite3 "$work/data/prefs.sqlite" "select value from kv where key = 'taps_a'")
if [ "$taps" != "1" ]; then
  echo "FAIL: the click did not reach the button (taps_a = '$taps')"; cat "$work/game.log"; exit 1
fi
echo "ok   the click stored taps_a = 1"
exit 0
