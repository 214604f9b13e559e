#!/usr/bin/env bash
# Runs every benchmark executable of a build folder; each prints its own figures and ratios.
set -euo pipefail
build=${1:-build-release}
shopt -s nullglob
benches=("$build"/bin/bench_*)
if [ ${#benches[@]} -eq 0 ]; then
  echo "No benchmarks in $build/bin" >&2
  exit 1
fi
for bench in "${benches[@]}"; do
  echo "== $(basename "$bench")"
  "$bench"
done
