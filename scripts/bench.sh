#!/usr/bin/env bash
# Runs every benchmark (bench/) in a release build and writes bench/RESULTS.md: each figure
# beside its baseline measured in the same run, the ratio, the target and whether it is met.
# Takes about eight minutes, five of them for the 300 ticks of the memory figure.
# Usage: scripts/bench.sh
set -euo pipefail
cd "$(dirname "$0")/.."

build=build-bench
scripts/setup.sh "$build" -DCMAKE_BUILD_TYPE=Release -DVORL_BUILD_TESTS=OFF >/dev/null

work=$(mktemp -d)
host=""
cleanup() {
  [ -z "$host" ] || kill -TERM "$host" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
export TMPDIR=$work
rows=$work/rows

# --- helpers -------------------------------------------------------------------------------

# Runs a Google Benchmark binary and puts the median real time of each of its benchmarks, over
# five repetitions run in random interleaved order (so that a figure and its baseline meet the
# same load), in nanoseconds, into median[NAME].
declare -A median
gbench() {
  local csv=$work/gbench.csv bench time
  "$@" --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true \
    --benchmark_report_aggregates_only=true --benchmark_format=csv >"$csv" 2>/dev/null
  while IFS=, read -r bench time; do
    median[$bench]=$time
  done < <(awk -F, '$1 ~ /_median"$/ {
      name = $1; gsub(/"|_median/, "", name)
      factor = $5 == "us" ? 1e3 : $5 == "ms" ? 1e6 : $5 == "s" ? 1e9 : 1
      printf "%s,%.6g\n", name, $3 * factor }' "$csv")
}

# A time in nanoseconds, readably.
show() {
  awk -v t="$1" 'BEGIN {
    if (t >= 1e9) printf "%.3f s", t / 1e9
    else if (t >= 1e6) printf "%.2f ms", t / 1e6
    else if (t >= 1e3) printf "%.2f µs", t / 1e3
    else printf "%.1f ns", t }'
}

# A ratio with two decimals (three when it is close to 1).
ratio() {
  awk -v a="$1" -v b="$2" 'BEGIN { r = a / b; printf (r > 0.9 && r < 1.1 ? "%.3f" : "%.2f"), r }'
}

# row NUMBER WHAT FIGURE_NS BASELINE_WHAT BASELINE_NS LIMIT STRICT TARGET_TEXT
# The target is met when figure / baseline <= LIMIT (< LIMIT when STRICT is "strict").
row() {
  local met
  met=$(awk -v a="$3" -v b="$5" -v l="$6" -v s="$7" \
    'BEGIN { r = a / b; print ((s == "strict" ? r < l : r <= l) ? "yes" : "no") }')
  printf '| %s | %s | %s | %s: %s | %s | %s | %s |\n' "$1" "$2" "$(show "$3")" "$4" \
    "$(show "$5")" "$(ratio "$3" "$5")" "$8" "$met" >>"$rows"
}

# row_plain NUMBER WHAT FIGURE BASELINE RATIO TARGET MET: a row whose figures are not times.
row_plain() {
  printf '| %s | %s | %s | %s | %s | %s | %s |\n' "$@" >>"$rows"
}

# --- 1 and 2: log statements ---------------------------------------------------------------

gbench "$build/bench/bench_statements"
row 1 "quiet statement (level above the stream's)" "${median[BM_QuietStatement]}" \
  "spdlog call at a level that is off" "${median[BM_SpdlogQuiet]}" 1 plain \
  "no slower than spdlog"
row 2 "enabled line (header, C string, QString, int), written and flushed to a file" \
  "${median[BM_EnabledLine]}" "raw fprintf + fflush of the same bytes" \
  "${median[BM_RawFprintfFlush]}" 1.3 plain "at most 1.3 × raw"
row 2 "the same line" "${median[BM_EnabledLine]}" "spdlog basic file sink flushing every line" \
  "${median[BM_SpdlogFileLine]}" 1 strict "faster than spdlog"

# --- 3 and 4: the script runner, and the configuration layer reading 10,000 directives -----

gbench "$build/bench/bench_runner"
execute=${median[BM_ExecuteCmdTrue]}
row 3 "executeCmd of /bin/true" "$execute" "bare QProcess start, wait and read of /bin/true" \
  "${median[BM_BareQProcessTrue]}" 1.1 plain "at most 1.1 × bare QProcess"
row_plain 3 "executeCmd of /bin/true" "$(show "$execute")" \
  "posix_spawn + waitpid (the floor): $(show "${median[BM_PosixSpawnTrue]}")" \
  "$(ratio "$execute" "${median[BM_PosixSpawnTrue]}")" "reported" "—"
row_plain 4 "ScriptsList::load of 10,000 entries" "$(show "${median[BM_ScriptsListLoad]}")" \
  "QDomDocument::setContent of the same bytes alone: $(show "${median[BM_DomParseOnly]}")" \
  "$(ratio "${median[BM_ScriptsListLoad]}" "${median[BM_DomParseOnly]}")" "reported" "—"

ini=$work/conf/bench.ini
mkdir -p "$work/conf"
awk 'BEGIN { for (i = 1; i <= 10000; i++)
               printf "vorl_bench.directive_%05d = /opt/vorl/data/%05d\n", i, i }' >"$ini"
VORL_BENCH_INI=$ini gbench "$build/bench/bench_config"
php_ini=$(awk -v us="$(php8.2 bench/parse_ini.php "$ini" 200)" 'BEGIN { print us * 1000 }')
row 4 "configuration layer reading an extra ini file of 10,000 directives" \
  "${median[BM_ConfigReadsIniFile]}" "PHP 8.2 parse_ini_file of the same file" "$php_ini" 1.5 plain \
  "at most 1.5 × PHP"

# vorl-host loading a php.ini whose 80,000 keys become arrays (each key's text leaves the table
# of texts, the last first), beside PHP loading the same file; whole processes, by hyperfine.
arrays_ini=$work/arrays.ini
awk 'BEGIN { for (i = 1; i <= 80000; i++) printf "k%05d = 1\n", i
             for (i = 80000; i >= 1; i--) printf "k%05d[] = 1\n", i }' >"$arrays_ini"
hyperfine -N --warmup 3 --runs 20 --export-csv "$work/arrays.csv" \
  "$build/vorl-host/vorl-host -c $arrays_ini --info" "php8.2 -n -c $arrays_ini -r ''" >/dev/null
host_arrays=$(awk -F, 'NR == 2 { printf "%.0f\n", $4 * 1e9 }' "$work/arrays.csv")
php_arrays=$(awk -F, 'NR == 3 { printf "%.0f\n", $4 * 1e9 }' "$work/arrays.csv")
row 4 "vorl-host loading a php.ini of 80,000 keys that become arrays ($(wc -c <"$arrays_ini" |
  awk '{ printf "%.1f MB", $1 / 1e6 }')), median of 20 runs" "$host_arrays" \
  "PHP 8.2 loading the same php.ini (php8.2 -n -c FILE -r '')" "$php_arrays" 2 plain \
  "at most 2 × PHP"

# --- 5 and 6: the tick period and the runner child's memory, with vorl-host and the module --

product=$work/product
php_dir=$product/install/gui/lighttpd
mkdir -p "$php_dir/sbin" "$php_dir/etc" "$product/conf" "$product/logs"
ln -s "$(command -v php8.2)" "$php_dir/sbin/php"
: >"$php_dir/etc/php-fcgi.ini"
cp bench/tick_probe.php "$product/"
echo "<scripts><Script path=\"$product/tick_probe.php\" interval=\"1\"/></scripts>" \
  >"$product/conf/vorl_tarvish_scripts.xml"
{
  echo "extension = $PWD/$build/module/vorl_tarvish.so"
  echo "vorl.conf_dir = $product/conf"
  echo "vorl.install_dir = $product/install"
  echo "vorl.log_dir = $product/logs"
} >"$product/php.ini"

# The script's own run, started as the runner starts it.
VORL_BENCH_TICKS=$work/hyperfine-ticks hyperfine -N --warmup 3 --runs 30 \
  --export-csv "$work/php.csv" \
  "$php_dir/sbin/php -c $php_dir/etc/php-fcgi.ini -f $product/tick_probe.php" >/dev/null
script_run=$(awk -F, 'NR == 2 { printf "%.0f\n", $2 * 1e9 }' "$work/php.csv")

ticks=$work/ticks
: >"$ticks"
VORL_BENCH_TICKS=$ticks "$build/vorl-host/vorl-host" -c "$product/php.ini" >"$work/host.out" 2>&1 &
host=$!
# Waits until the script has run COUNT times.
await_ticks() {
  while [ "$(wc -l <"$ticks")" -lt "$1" ]; do
    if ! kill -0 "$host" 2>/dev/null; then
      echo "vorl-host ended early:" >&2
      cat "$work/host.out" >&2
      exit 1
    fi
    sleep 0.2
  done
}
rss_kb() { awk '/^VmRSS:/ { print $2 }' "/proc/$1/status"; }
await_ticks 31
runner_child=$(pgrep -o -P "$host")
rss30=$(rss_kb "$runner_child")
# The runner's own time a tick: from reaping one run to starting the next, less the 1 s sleep,
# over 30 ticks under strace (which slows the runner's system calls: an upper bound).
timeout 31 strace -ttt -e trace=clone,clone3 -o "$work/strace" -p "$runner_child" 2>/dev/null || true
await_ticks 301
rss300=$(rss_kb "$runner_child")
kill -TERM "$host"
wait "$host" || true
host=""

period=$(awk 'NR == 1 { first = $1 } NR == 31 { printf "%.0f\n", ($1 - first) / 30 }' "$ticks")
floor=$(awk -v r="$script_run" 'BEGIN { printf "%.0f\n", 1e9 + r }')
overhead=$(awk '/ clone3?\(/ { started[++runs] = $1 }
  / --- SIGCHLD / && runs > 0 { reaped[runs] = $1 }
  END { for (k = 1; k < runs; k++) if (k in reaped) { sum += started[k + 1] - reaped[k] - 1; n++ }
        printf "%.0f\n", sum / n * 1e9 }' "$work/strace")
row_plain 5 "tick period, mean of 30 ticks (vorl-host, the module, one script of interval 1)" \
  "$(show "$period")" \
  "1 s sleep + the script's own run ($(show "$script_run"), hyperfine): $(show "$floor")" \
  "$(ratio "$period" "$floor")" "mean period at most 1.005 s" \
  "$(awk -v p="$period" 'BEGIN { print p <= 1.005e9 ? "yes" : "no" }')"
row_plain 5 "scheduler overhead a tick: from reaping a run to starting the next, less the 1 s sleep" \
  "$(show "$overhead")" "—" "—" "at most 5 ms" \
  "$(awk -v o="$overhead" 'BEGIN { print o <= 5e6 ? "yes" : "no" }')"
row_plain 6 "runner child's resident set after 300 ticks" "$rss300 kB" \
  "after 30 ticks: $rss30 kB" "$(ratio "$rss300" "$rss30")" "no growth" \
  "$([ "$rss300" -le "$rss30" ] && echo yes || echo no)"

# --- 7: marking a script's descriptors where close_range lacks its close-on-exec flag ---------

without=${median[BM_ChildSetupWithoutCloseRange/manual_time]}
with=${median[BM_ChildSetupWithCloseRange/manual_time]}
more=$(awk -v a="$without" -v b="$with" 'BEGIN { printf "%.0f\n", a - b }')
row_plain 7 \
  "descriptors marked in a forked child at a limit of 1,048,576, close_range failing as before 5.11" \
  "$(show "$without") (+$(show "$more"))" "the same with close_range's flag: $(show "$with")" \
  "$(ratio "$without" "$with")" "at most 20 ms more a script start" \
  "$(awk -v m="$more" 'BEGIN { print m <= 2e7 ? "yes" : "no" }')"

# --- RESULTS.md ----------------------------------------------------------------------------

{
  echo "# Benchmark results"
  echo
  echo "Written by \`scripts/bench.sh\` on $(date -u '+%Y-%m-%d %H:%M UTC')."
  echo "Machine: $(nproc) cores, $(awk -F': ' '/^model name/ { print $2; exit }' /proc/cpuinfo)," \
    "load average $(cut -d' ' -f1-3 /proc/loadavg) when the run ended."
  echo "Release build. In-process figures are the median of five Google Benchmark repetitions;"
  echo "every baseline was measured in the same run."
  echo
  echo "| # | figure | value | baseline | ratio | target | met |"
  echo "|---|---|---|---|---|---|---|"
  cat "$rows"
  echo
  echo "The mean tick period cannot come down to 1.005 s with a real script: the runner sleeps its"
  echo "second after the last due script of a tick has ended, so every period holds the script's"
  echo "whole run. The overhead row is what the runner adds to that itself. Other work on the"
  echo "machine moves the figures by tens of percent from run to run; ratios are steadier."
  echo
  cat bench/optimisations.md
} >bench/RESULTS.md
echo "bench/RESULTS.md written"
