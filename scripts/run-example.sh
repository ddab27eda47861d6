#!/usr/bin/env bash
# Runs the example installation in examples/: installs what is missing and builds (setup.sh),
# links the system's PHP as the product's PHP, starts vorl-host with examples/php.ini and shows
# the module's log as it grows. Stops after SECONDS when given, else on Ctrl-C.
# Usage: scripts/run-example.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-}
if [ -n "$seconds" ] && ! [[ "$seconds" =~ ^[1-9][0-9]*$ ]]; then
  echo "usage: scripts/run-example.sh [SECONDS]" >&2
  exit 2
fi

scripts/setup.sh build
mkdir -p examples/logs examples/install/gui/lighttpd/sbin
ln -sfn "$(command -v php8.2)" examples/install/gui/lighttpd/sbin/php

cd examples
log=logs/vorl_tarvish.log
touch "$log"
# Shown from the size the log had before the host started, however soon tail gets to open it.
tail -c +$(($(stat -c %s "$log") + 1)) -f "$log" &
tail_pid=$!
trap 'kill "$tail_pid" 2>/dev/null || true' EXIT

run_for=()
[ -z "$seconds" ] || run_for=(--run-for "$seconds")
echo "vorl-host is running the example; its log is examples/$log${seconds:+ (for $seconds s)}"
status=0
../build/vorl-host/vorl-host -c php.ini "${run_for[@]}" || status=$?
sleep 0.2 # let tail show the last lines
exit "$status"
