#!/bin/bash
# Runs every libFuzzer target of a `fuzz` preset build for a set time each, seeded from the
# checked-in corpus and the examples, and stops at the first target that finds a fault.
#
#   scripts/run-fuzzers.sh BUILD_DIR [SECONDS] [TARGET...]
#
# Each target works in a scratch copy of its corpus under BUILD_DIR/fuzz-runs, so the checked-in
# seeds stay as they are; a crash input is left there (crash-*) and named in the output.
set -euo pipefail
build=$(cd "${1:?usage: run-fuzzers.sh BUILD_DIR [SECONDS] [TARGET...]}" && pwd)
seconds=${2:-60}
shift $(( $# >= 2 ? 2 : 1 ))
root=$(cd "$(dirname "$0")/.." && pwd)

declare -A corpus=(
  [fuzz_scriptParser]="script"
  [fuzz_scriptInterpreter]="script"
  [fuzz_sceneFile]="scene"
  [fuzz_sceneRoundTrip]="roundTrip"
  [fuzz_pngFile]="png"
  [fuzz_sketchFile]="sketch"
)
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  targets=(fuzz_scriptParser fuzz_scriptInterpreter fuzz_sceneFile fuzz_sceneRoundTrip
    fuzz_pngFile fuzz_sketchFile)
fi

export VNHOST_PLUG_IN_PATH="$build/plug-ins"
export ASAN_OPTIONS="detect_leaks=0:${ASAN_OPTIONS:-}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:${UBSAN_OPTIONS:-}"
for target in "${targets[@]}"; do
  binary="$build/bin/$target"
  [ -x "$binary" ] || { echo "$target: not built in $build" >&2; exit 2; }
  work="$build/fuzz-runs/$target"
  mkdir -p "$work/corpus"
  cp -n "$root/fuzz/corpus/${corpus[$target]}"/* "$work/corpus/" 2>/dev/null || true
  seeds=("$work/corpus")
  case "${corpus[$target]}" in script|scene) seeds+=("$root/examples") ;; esac
  echo "== $target: ${seconds}s"
  if ! (cd "$work" && "$binary" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=4096 \
      -max_len=8192 -print_final_stats=1 "${seeds[@]}" > "$work/log.txt" 2>&1); then
    tail -n 40 "$work/log.txt"
    echo "$target: FAULT (input and log in $work)" >&2
    exit 1
  fi
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$work/log.txt" | grep -o '[0-9]*$' || echo '?')
  echo "$target: clean, $runs runs"
done
