#!/usr/bin/env bash
# Record and replay: a scripted session recorded with --record, then the recording replayed with
# another --seed and --clock on the command line (the recording carries its own) and another ad
# network (fill rate, load delay, video length), must end in the same store, the same analytics
# events and the same last screen (the same PNG): the network's decisions come from the recording.
# Without them, the same replay must end elsewhere, or the session would not have tried the ads at
# all. A second session, recorded on the progress the first one left, replays from a fresh folder.
set -u
game="$1"
root=$(cd "$(dirname "$0")/../.." && pwd)
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
work=$(mktemp -d)
trap '[ -n "${KEEP:-}" ] && echo "kept $work" || rm -rf "$work"' EXIT
compare="$root/tests/shell/record_replay/compare_dumps.py"

printf '{ "ads_sim_fill_rate": 0.5 }\n' > "$work/recorded.json"
printf '{ "ads_sim_fill_rate": 1.0, "ads_sim_load_delay": 0.25, "ads_sim_video_seconds": 2 }\n' > "$work/other.json"

"$game" --headless --script "$root/tests/shell/record_replay/session.play" --seed 1 \
  --clock "2026-01-05 10:00:00" --data-dir "$work/first" --settings "$work/recorded.json" \
  --record "$work/session.replay" --shots-dir "$work" > "$work/first.txt" 2>&1
rc=$?
if [ "$rc" -ne 0 ]; then echo "FAIL: the session exited $rc"; tail -30 "$work/first.txt"; exit 1; fi
for want in "^pointer down" "^frame 0.0213$" "^ads replay on" "^ads outcome rewarded no-fill" \
            "^ads outcome rewarded loaded" "^ads outcome rewarded shown" "^ads video-seconds 5$" \
            '^store set "note" hex 433a5c73617665735c64617461$'; do
  if ! grep -q "$want" "$work/session.replay"; then
    echo "FAIL: the recording has no line like '$want'"; head -40 "$work/session.replay"; exit 1
  fi
done

replay() { # script output
  "$game" --headless --script "$1" --seed 99 --clock "2030-06-01 00:00:00" --data-dir "$work/data-$(basename "$1")" \
    --settings "$work/other.json" --shots-dir "$work" > "$2" 2>&1
  local rc=$?
  if [ "$rc" -ne 0 ]; then echo "FAIL: the replay $(basename "$1") exited $rc"; tail -30 "$2"; exit 1; fi
}

{ cat "$work/session.replay"; printf 'screenshot replayed_end.png\ndump store\ndump events\n'; } > "$work/replay.play"
replay "$work/replay.play" "$work/second.txt"
python3 "$compare" "$work/first.txt" "$work/second.txt" || exit 1
cmp -s "$work/recorded_end.png" "$work/replayed_end.png" ||
  { echo "FAIL: the replay's last screen differs from the session's (KEEP=1 keeps both)"; exit 1; }
echo "ok   the same last screen"

grep -v "^ads outcome\|^ads replay" "$work/replay.play" > "$work/without_outcomes.play"
replay "$work/without_outcomes.play" "$work/third.txt"
python3 "$compare" "$work/first.txt" "$work/third.txt" --differ || {
  echo "FAIL: without its ad outcomes the replay ends in the same state: the session does not try the ads"; exit 1; }

# A player's session starts from their progress: recorded on the folder the first session left,
# its replay on a fresh folder must start from that progress and end in the same state.
printf 'boot\nwait 8\napp back\nwait 1\ntap btn_Dice\nwait 2\ntap btn_Roll\nwait 5\nscreenshot later_end.png\ndump store\ndump events\n' \
  > "$work/later.play"
"$game" --headless --script "$work/later.play" --data-dir "$work/first" --settings "$work/recorded.json" \
  --record "$work/later.replay" --shots-dir "$work" > "$work/later.txt" 2>&1 ||
  { echo "FAIL: the later session exited $?"; tail -30 "$work/later.txt"; exit 1; }
grep -q '^store set "MG_Gold" int' "$work/later.replay" ||
  { echo "FAIL: the later recording does not start from the stored progress"; head -30 "$work/later.replay"; exit 1; }
{ cat "$work/later.replay"; printf 'screenshot later_replayed.png\ndump store\ndump events\n'; } > "$work/later_replay.play"
replay "$work/later_replay.play" "$work/later_replayed.txt"
python3 "$compare" "$work/later.txt" "$work/later_replayed.txt" --min-events 1 || exit 1
cmp -s "$work/later_end.png" "$work/later_replayed.png" ||
  { echo "FAIL: the later replay's last screen differs (KEEP=1 keeps both)"; exit 1; }
echo "ok   a session on stored progress replays from a fresh folder to the same state and screen"
