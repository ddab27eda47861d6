#!/usr/bin/env bash
# The whole check on a fresh Debian 12 machine: installs what is missing, builds with warnings as
# errors, checks the formatting, runs the suite, then builds and runs it again under
# AddressSanitizer + UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)

scripts/setup.sh build -DVORL_WERROR=ON
scripts/check-format.sh
ctest --test-dir build -j"$jobs" --output-on-failure

scripts/setup.sh build-asan -DVORL_WERROR=ON -DVORL_SANITIZE=ON -DVORL_BUILD_BENCH=OFF
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-asan -j"$jobs" --output-on-failure

# The unit tests once more under valgrind memcheck: no invalid access, no definite leak.
ctest --test-dir build -T memcheck -L unit -j"$jobs" --output-on-failure
