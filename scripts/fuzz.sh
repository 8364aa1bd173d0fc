#!/usr/bin/env bash
# Runs one libFuzzer target for a while on its growing corpus, seeded from the shipped files.
#
# usage: scripts/fuzz.sh TARGET SECONDS [WORKERS]
#   TARGET   config_reader, layout_loader, save_texts, script_parser or probe_answer (fuzz/<TARGET>.cpp)
#   WORKERS  processes for this target (libFuzzer -fork; default 1)
# Build first:
#   CC=clang-14 CXX=clang++-14 cmake -S . -B build/fuzz -DPA_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo
#   cmake --build build/fuzz --target fuzz_targets
# The corpus stays in build/fuzz/corpus/TARGET between runs; crashes, time-outs and leaks land in
# build/fuzz/artifacts/TARGET/ (turn each into a regression case under tests/*/fuzz_regressions/).
set -u
target=${1:?usage: scripts/fuzz.sh TARGET SECONDS [WORKERS]}
seconds=${2:?usage: scripts/fuzz.sh TARGET SECONDS [WORKERS]}
workers=${3:-1}
root=$(cd "$(dirname "$0")/.." && pwd)
build=${FUZZ_BUILD:-$root/build/fuzz}
binary="$build/fuzz/fuzz_$target"
[ -x "$binary" ] || { echo "fuzz: no $binary (see the build lines at the top of this script)"; exit 2; }

corpus="$build/corpus/$target"
artifacts="$build/artifacts/$target"
seeds="$build/seeds/$target"
mkdir -p "$corpus" "$artifacts" "$seeds"

# Seeds: the hand-made ones in fuzz/corpus/TARGET and the shipped files the target reads.
[ -d "$root/fuzz/corpus/$target" ] && cp -f "$root/fuzz/corpus/$target"/* "$seeds"/ 2>/dev/null
case "$target" in
  config_reader) cp -f "$root"/assets/MG_ConfigAssets/*.json "$seeds"/; dict=json.dict ;;
  layout_loader) find "$root/assets/MG_Prefabs" "$root/assets/MG_Scenes" "$root/tests/data" -name '*.json' \
                   -exec cp -f {} "$seeds"/ \; 2>/dev/null; dict=json.dict ;;
  script_parser) find "$root/tests/scripts" "$root/scripts" -name '*.play' -exec cp -f {} "$seeds"/ \;; dict=script.dict ;;
  probe_answer) dict=http.dict ;;
  *) dict= ;;
esac
# Earlier regression cases are seeds too: the fuzzer starts from what once broke.
for d in "$root"/tests/*/fuzz_regressions/"$target"; do
  [ -d "$d" ] && cp -f "$d"/* "$seeds"/ 2>/dev/null
done

args=(-max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 -print_final_stats=1
      -artifact_prefix="$artifacts/")
[ -n "$dict" ] && args+=(-dict="$root/fuzz/dicts/$dict")
[ "$workers" -gt 1 ] && args+=(-fork="$workers" -ignore_crashes=1)

log="$build/fuzz-$target.log"
echo "fuzz: $target for $seconds s with $workers worker(s); log in $log"
"$binary" "${args[@]}" "$corpus" "$seeds" > "$log" 2>&1
rc=$?
# The figures: executions in all, corpus size, and anything found.
execs=$(grep -o 'stat::number_of_executed_units: [0-9]*' "$log" | awk '{s += $2} END {print s + 0}')
if [ "$workers" -gt 1 ]; then
  execs=$(grep -o '#[0-9]*: cov' "$log" | tail -1 | tr -dc '0-9')
fi
found=$(find "$artifacts" -type f | wc -l)
echo "fuzz: $target: ${execs:-?} executions, corpus $(ls "$corpus" | wc -l) inputs, $found artifact(s) in $artifacts, exit $rc"
grep -m3 -E 'ERROR: |fuzz: |SUMMARY: ' "$log"
[ "$found" -eq 0 ] && [ "$rc" -eq 0 ]
