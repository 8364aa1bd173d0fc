#!/usr/bin/env bash
# The runner's exit codes and messages as a shell sees them: 0 for a good script, 1 at the first
# failed expect (with its line number and what was found), 2 for an unreadable line or a path
# that names nothing, and the command line's own errors.
set -u
game="$1"
root=$(cd "$(dirname "$0")/../.." && pwd)
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

check() { # name expected_code expected_text script_body [extra args...]
  local name=$1 code=$2 text=$3 body=$4
  shift 4
  printf '%b' "$body" > "$work/$name.play"
  local out rc
  out=$("$game" --headless --script "$work/$name.play" --data-dir "$work/data-$name" "$@" 2>&1)
  rc=$?
  if [ "$rc" -ne "$code" ]; then
    echo "FAIL $name: exit $rc, expected $code"; echo "$out"; failures=$((failures + 1)); return
  fi
  if [ -n "$text" ] && ! grep -qF -- "$text" <<<"$out"; then
    echo "FAIL $name: output lacks '$text'"; echo "$out"; failures=$((failures + 1)); return
  fi
  echo "ok   $name"
}

check good 0 "" 'boot\nwait 0.5\nexpect text Title "Prize Arcade"\n'
check failed_expect 1 'failed_expect.play:3: expectation failed' 'boot\nwait 0.1\nexpect text Title "Other"\n'
check found_text 1 'found: "Prize Arcade"' 'boot\nexpect text Title "Other"\n'
check missing_path 2 "names no node" 'boot\ntap Nowhere/btn_Nothing\n'
check bad_line 2 "bad_line.play:2" 'boot\nwiat 3\n'
check unterminated 2 "unterminated" 'boot\nexpect log "open\n'
check store_roundtrip 0 "" 'boot\nstore set k int 7\nrestart\nexpect store k 7\nstore delete k\nexpect store k absent\n'
# The commands the application adds are checked before the script runs, like the built-in ones.
check ads_malformed 2 "ads needs rewarded|interstitial" 'boot\nwait 1\nads video fill\n'
check ads_mode_malformed 2 "ads_mode_malformed.play:3" 'boot\nwait 1\nads rewarded sometimes\n'
check video_seconds_range 2 "ads video-seconds needs the seconds a video plays, 0.1 to 3600" 'boot\nads video-seconds 0\n'
check video_seconds_word 2 "video_seconds_word.play:2" 'boot\nads video-seconds soon\n'
check monkey_malformed 2 "monkey needs N [SEED]" 'boot\nwait 1\nmonkey dance\n'
check exists_absent 0 "" 'boot\nexpect exists Nowhere/btn_Nothing false\nexpect exists Title true\n'
# A folder where a file belongs is refused, not read as nothing (a false pass) or thrown on.
mkdir -p "$work/a_folder"
check layout_folder 2 "is a folder, not a file" "boot\nlayout $work/a_folder\n"
out=$("$game" --headless --script "$work/a_folder" --data-dir "$work/data-folder" 2>&1); rc=$?
if [ "$rc" -eq 2 ] && grep -q "is a folder, not a script" <<<"$out"; then echo "ok   script_folder"; else echo "FAIL script_folder: $rc $out"; failures=$((failures + 1)); fi
# A device as the script is refused at once, not read until memory runs out.
out=$(timeout 20 "$game" --headless --script /dev/zero --data-dir "$work/data-zero" 2>&1); rc=$?
if [ "$rc" -eq 2 ] && grep -q "cannot read the script" <<<"$out"; then echo "ok   script_device"; else echo "FAIL script_device: $rc $out"; failures=$((failures + 1)); fi

# The command line itself.
out=$("$game" --seed abc 2>&1); rc=$?
if [ "$rc" -eq 2 ] && grep -q -- "--seed" <<<"$out"; then echo "ok   bad_seed"; else echo "FAIL bad_seed: $rc $out"; failures=$((failures + 1)); fi
out=$("$game" --frobnicate 2>&1); rc=$?
if [ "$rc" -eq 2 ]; then echo "ok   unknown_option"; else echo "FAIL unknown_option: $rc $out"; failures=$((failures + 1)); fi
out=$("$game" --help 2>&1); rc=$?
if [ "$rc" -eq 0 ] && grep -q -- "--headless" <<<"$out"; then echo "ok   help"; else echo "FAIL help: $rc"; failures=$((failures + 1)); fi

# The designers' configuration check: the shipped file passes, a broken rule gives 1 with the
# list, a file that is not JSON gives 2 with the line and column.
out=$("$game" --check-config "$root/assets/MG_ConfigAssets/MG_Dice_Config.json" 2>&1); rc=$?
if [ "$rc" -eq 0 ]; then echo "ok   check_config_shipped"; else echo "FAIL check_config_shipped: $rc $out"; failures=$((failures + 1)); fi
python3 - "$root/assets/MG_ConfigAssets/MG_Dice_Config.json" "$work/broken.json" <<'PY'
import json, sys
config = json.load(open(sys.argv[1]))
config["MG_Slots_Configs"] = [e for e in config["MG_Slots_Configs"] if e.get("rewardType") not in ("Diamond", 2)]
json.dump(config, open(sys.argv[2], "w"))
PY
out=$("$game" --check-config "$work/broken.json" 2>&1); rc=$?
if [ "$rc" -eq 1 ] && grep -q "MG_Slots_Configs" <<<"$out"; then echo "ok   check_config_rule"; else echo "FAIL check_config_rule: $rc $out"; failures=$((failures + 1)); fi
printf '{\n  "MG_Dice_CashRange": [0, 100,\n}\n' > "$work/notjson.json"
out=$("$game" --check-config "$work/notjson.json" 2>&1); rc=$?
if [ "$rc" -eq 2 ] && grep -q "notjson.json:3:" <<<"$out"; then echo "ok   check_config_not_json"; else echo "FAIL check_config_not_json: $rc $out"; failures=$((failures + 1)); fi

# Without --data-dir the runner makes a fresh folder and says where.
printf 'boot\n' > "$work/plain.play"
out=$("$game" --headless --script "$work/plain.play" 2>&1); rc=$?
dir=$(sed -n 's/^data folder: //p' <<<"$out")
if [ "$rc" -eq 0 ] && [ -n "$dir" ] && [ -f "$dir/prefs.sqlite" ]; then echo "ok   temp_data_dir"; rm -rf "$dir"; else echo "FAIL temp_data_dir: $rc $out"; failures=$((failures + 1)); fi

exit $((failures > 0))
