#!/usr/bin/env bash
# The whole check on a fresh Debian 12 machine: installs what is missing, builds with warnings as
# errors, checks the formatting, runs the suite, compares the engine's ini parser with real PHP 8.2
# on random ini files, then builds and runs the suite again under AddressSanitizer +
# UndefinedBehaviorSanitizer, runs the unit tests under valgrind memcheck and gives every fuzz
# target a bounded run.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
summary=$(mktemp)
trap 'rm -f "$summary"' EXIT

# ctest, keeping its closing line for the summary at the end.
run_ctest() {
  ctest "$@" | tee "$summary.run"
  grep -E "tests passed, [0-9]+ tests failed out of [0-9]+" "$summary.run" | tail -n 1 >> "$summary"
  rm -f "$summary.run"
}

scripts/setup.sh build -DVORL_WERROR=ON
scripts/check-format.sh
run_ctest --test-dir build -j"$jobs" --output-on-failure

# The engine's ini parser and real PHP 8.2 on 3000 random ini files, new ones every run, read as
# parse_ini_file reads them and some as php.ini and -d definitions too (about a minute);
# a file on which they differ is kept in build-fuzz/findings/ and fails the run.
mkdir -p build-fuzz/findings
build/tests/engine/ini_differential_fuzz 3000 "$(date +%s)" build-fuzz/findings

scripts/setup.sh build-asan -DVORL_WERROR=ON -DVORL_SANITIZE=ON -DVORL_BUILD_BENCH=OFF
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
  run_ctest --test-dir build-asan -j"$jobs" --output-on-failure

# The unit tests once more under valgrind memcheck: no invalid access, no definite leak.
run_ctest --test-dir build -T memcheck -L unit -j"$jobs" --output-on-failure

# Every fuzz target for about a minute, all in parallel (scripts/fuzz.sh SECONDS runs them longer).
scripts/fuzz.sh 60

# Every run above passed (any failure stops this script): one closing line for them all.
total=$(awk '{ n += $NF } END { print n + 0 }' "$summary")
echo "scripts/test.sh: $total passed, 0 failed"
