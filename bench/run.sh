#!/bin/sh
# Builds the benchmarks and runs them (three repetitions, medians in the summary).
# Generated workspaces are cached under the build folder and reused; the first run
# writes them (a few seconds for 100k, about 20 s for 1M).
#
#   bench/run.sh                      10k and 100k
#   bench/run.sh --large              also 1M
#   bench/run.sh --benchmark_filter=Query
#   BUILD=build-mine bench/run.sh     another build folder (default: build)
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD:-$root/build}
cmake -S "$root" -B "$build" -G Ninja >/dev/null
cmake --build "$build" --target vellamor_bench vellamor_gen vellamor_load
exec "$build/bench/vellamor_bench" --benchmark_repetitions=3 --benchmark_report_aggregates_only=true "$@"
