#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (ASan + UBSan) into build-fuzz/ and runs each for
# the given number of seconds (default 20), as many at a time as there are cores. Fails when
# any of them finds a fault.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}
CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVINTREL_GUI=OFF -DVINTREL_TESTS=OFF -DVINTREL_FUZZ=ON >/dev/null
cmake --build build-fuzz -j"$(nproc)"
shopt -s nullglob
# One target a core at a time: each runs for the same time, side by side.
run_target() {
  local target=$1 name corpus log status runs
  name=$(basename "$target")
  corpus="build-fuzz/corpus/$name"
  log="build-fuzz/$name.log"
  mkdir -p "$corpus"
  status=0
  "$target" -max_total_time="$seconds" -print_final_stats=1 -artifact_prefix=build-fuzz/ "$corpus" >"$log" 2>&1 || status=$?
  runs=$(grep -E '^stat::number_of_executed_units' "$log" | awk '{print $2}')
  echo "fuzz $name: ${seconds}s, ${runs:-?} executions, exit $status"
  if [ "$status" -ne 0 ]; then
    tail -n 60 "$log" >&2
    return 1
  fi
}
export -f run_target
export seconds
printf '%s\n' build-fuzz/bin/fuzz_* | xargs -r -P "$(nproc)" -I{} bash -c 'run_target "$1"' _ {}
