#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each of them, in parallel, for SECONDS
# (default 60) on a copy of its corpus, with its dictionary from tests/fuzz/dictionaries/ when it
# has one. A crash leaves its input in build-fuzz/findings/.
# Usage: scripts/fuzz.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}

scripts/install-deps.sh
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DVORL_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build-fuzz -j"$(nproc)"

mkdir -p build-fuzz/findings
pids=()
for corpus in tests/fuzz/corpus/*/; do
  name=$(basename "$corpus")
  work=build-fuzz/corpus/$name
  mkdir -p "$work"
  cp -r "$corpus". "$work"/
  dictionary=()
  [ -f "tests/fuzz/dictionaries/$name.dict" ] && dictionary=(-dict="$PWD/tests/fuzz/dictionaries/$name.dict")
  # Inputs of the corpus that are larger (kept regressions) are read cut to max_len.
  ( cd build-fuzz/findings &&
    "../tests/fuzz/$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -max_len=4096 "${dictionary[@]}" -artifact_prefix="$name-" "../corpus/$name" \
      > "../$name.log" 2>&1 ) &
  pids+=($!)
done
status=0
for pid in "${pids[@]}"; do wait "$pid" || status=1; done
for log in build-fuzz/*.log; do
  echo "== $(basename "$log" .log): $(grep -E '^#[0-9]+.*DONE|^Done' "$log" | tail -n 1)"
done
if [ "$status" -ne 0 ]; then
  echo "a fuzz target found a failure; see build-fuzz/*.log and build-fuzz/findings/" >&2
  grep -l -E 'ERROR|SUMMARY' build-fuzz/*.log >&2 || true
fi
exit "$status"
