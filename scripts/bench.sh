#!/usr/bin/env bash
# Runs every benchmark (bench/) in a release build and writes bench/RESULTS.md: each figure
# beside its baseline measured in the same run, the ratio, the target and whether it is met.
# Takes about seven minutes, five of them for the 300 ticks of the memory figure.
# Usage: scripts/bench.sh
set -euo pipefail
cd "$(dirname "$0")/.."

build=build-bench
scripts/setup.sh "$build" -DCMAKE_BUILD_TYPE=Release -DVORL_BUILD_TESTS=OFF >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export TMPDIR=$work
rows=$work/rows

# --- helpers -------------------------------------------------------------------------------

# Runs a Google Benchmark binary; its medians of five repetitions go to $work/NAME.csv.
gbench() {
  local name=$1
  shift
  "$@" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
    --benchmark_format=csv >"$work/$name.csv" 2>/dev/null
}

# The median real time of one benchmark, in nanoseconds.
median_ns() {
  awk -F, -v want="\"$2_median\"" '
    $1 == want { factor = $5 == "us" ? 1e3 : $5 == "ms" ? 1e6 : $5 == "s" ? 1e9 : 1
                 printf "%.6g\n", $3 * factor }' "$work/$1.csv"
}

# A time in nanoseconds, readably.
show() {
  awk -v t="$1" 'BEGIN {
    if (t >= 1e9) printf "%.3f s", t / 1e9
    else if (t >= 1e6) printf "%.2f ms", t / 1e6
    else if (t >= 1e3) printf "%.2f µs", t / 1e3
    else printf "%.1f ns", t }'
}

# row NUMBER WHAT FIGURE_NS BASELINE_WHAT BASELINE_NS LIMIT STRICT TARGET_TEXT
# The target is met when figure / baseline <= LIMIT (< LIMIT when STRICT is "strict").
row() {
  local ratio met
  ratio=$(awk -v a="$3" -v b="$5" 'BEGIN { printf "%.2f", a / b }')
  met=$(awk -v a="$3" -v b="$5" -v l="$6" -v s="$7" \
    'BEGIN { r = a / b; print ((s == "strict" ? r < l : r <= l) ? "yes" : "no") }')
  printf '| %s | %s | %s | %s: %s | %s | %s | %s |\n' "$1" "$2" "$(show "$3")" "$4" \
    "$(show "$5")" "$ratio" "$8" "$met" >>"$rows"
}

# row_plain NUMBER WHAT FIGURE BASELINE RATIO TARGET MET: a row whose figures are not times.
row_plain() {
  printf '| %s | %s | %s | %s | %s | %s | %s |\n' "$@" >>"$rows"
}

# --- 1 and 2: log statements ---------------------------------------------------------------

gbench statements "$build/bench/bench_statements"
quiet=$(median_ns statements BM_QuietStatement)
spdlog_quiet=$(median_ns statements BM_SpdlogQuiet)
line=$(median_ns statements BM_EnabledLine)
raw=$(median_ns statements BM_RawFprintfFlush)
spdlog_line=$(median_ns statements BM_SpdlogFileLine)
row 1 "quiet statement (level above the stream's)" "$quiet" \
  "spdlog call at a level that is off" "$spdlog_quiet" 1 plain "no slower than spdlog"
row 2 "enabled line (header, C string, QString, int), written and flushed to a file" "$line" \
  "raw fprintf + fflush of the same bytes" "$raw" 1.3 plain "at most 1.3 × raw"
row 2 "the same line" "$line" "spdlog basic file sink flushing every line" "$spdlog_line" \
  1 strict "faster than spdlog"

# --- 4: the configuration layer reading an ini file of 10,000 directives -------------------

ini=$work/conf/bench.ini
mkdir -p "$work/conf"
awk 'BEGIN { for (i = 1; i <= 10000; i++)
               printf "vorl_bench.directive_%05d = /opt/vorl/data/%05d\n", i, i }' >"$ini"
VORL_BENCH_INI=$ini gbench config "$build/bench/bench_config"
config=$(median_ns config BM_ConfigReadsIniFile)
php_ini=$(awk -v us="$(php8.2 bench/parse_ini.php "$ini" 200)" 'BEGIN { print us * 1000 }')
row 4 "configuration layer reading an extra ini file of 10,000 directives" "$config" \
  "PHP 8.2 parse_ini_file of the same file" "$php_ini" 1 plain "no slower than PHP"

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
  cat bench/optimisations.md
} >bench/RESULTS.md
echo "bench/RESULTS.md written"
