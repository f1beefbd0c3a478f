#!/usr/bin/env bash
# Start-up cost of the HTTP route table step in `brovin`.
#
#   bash bench/route-startup.sh [build dir] [paired runs]
#
# Builds brovin and a benchmark-only variant without the table step, then
#   - runs `--help` of both in paired runs (default 40), alternating which goes
#     first, and reports each median, the difference of the medians and the
#     median of the per-pair differences;
#   - reports the size of both executables;
#   - runs the anchor (a fresh process looking up the rule files in the
#     generated pool, what a table read from descriptors would cost), median of
#     nine runs;
#   - runs route_table_benchmark (the step's own work, allocations per step).
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/timing.sh
build=${1:-build-bench}
runs=${2:-40}

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBROVIN_BUILD_BENCH=ON >/dev/null
cmake --build "$build" --target brovin brovin_no_route_table brovin_rule_file_lookup route_table_benchmark \
  >/dev/null

with=("$build/server/brovin/brovin" --help)
without=("$build/server/brovin/brovin_no_route_table" --help)
"${with[@]}" >/dev/null && "${without[@]}" >/dev/null || { echo "brovin --help failed" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for _ in 1 2 3; do wall "${with[@]}" >/dev/null; wall "${without[@]}" >/dev/null; done
: >"$work/with.us"
: >"$work/without.us"
: >"$work/diff.us"
for i in $(seq "$runs"); do
  if (( i % 2 )); then
    a=$(wall "${with[@]}"); b=$(wall "${without[@]}")
  else
    b=$(wall "${without[@]}"); a=$(wall "${with[@]}")
  fi
  echo "$a" >>"$work/with.us"; echo "$b" >>"$work/without.us"; echo $((a - b)) >>"$work/diff.us"
done
w=$(median <"$work/with.us")
o=$(median <"$work/without.us")
d=$(median <"$work/diff.us")
sw=$(stat -c %s "${with[0]}")
so=$(stat -c %s "${without[0]}")
anchor=$(for _ in $(seq 9); do "$build/bench/brovin_rule_file_lookup"; done | awk '{print $1}' | median)
found=$("$build/bench/brovin_rule_file_lookup" | awk '{print $2}')

awk -v w="$w" -v o="$o" -v d="$d" -v n="$runs" -v sw="$sw" -v so="$so" -v an="$anchor" -v f="$found" 'BEGIN {
  printf "paired runs of --help:           %d\n", n
  printf "with the route table    median   %7.2f ms\n", w / 1000
  printf "without                 median   %7.2f ms\n", o / 1000
  printf "difference of medians            %7.3f ms\n", (w - o) / 1000
  printf "median of paired differences     %7.3f ms\n", d / 1000
  printf "size: %d bytes with, %d without (+%d)\n", sw, so, sw - so
  printf "anchor: %d rule files looked up in the generated pool by a fresh process: %.3f ms (median of 9)\n", f, an / 1000
}'
echo
"$build/bench/route_table_benchmark" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
