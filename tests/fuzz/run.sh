#!/usr/bin/env bash
# Builds the libFuzzer harnesses with clang under AddressSanitizer and
# UndefinedBehaviorSanitizer and runs each for a fixed time from its seed corpus.
#
#   tests/fuzz/run.sh                    every harness, 25 s each
#   FUZZ_SECONDS=600 tests/fuzz/run.sh large-files
#   tests/fuzz/run.sh --with-tests       first the core's tests in the same build (CI: the
#                                        sanitized core is compiled once for both)
#
# What a harness finds is saved as build-fuzz/fuzz-artifacts/<harness>-crash-…; keep it in
# tests/fuzz/regressions/<harness>/ (kit_tests replays every file there) and fix the cause.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${FUZZ_BUILD:-$root/build-fuzz}
seconds=${FUZZ_SECONDS:-25}
with_tests=0
if [[ ${1:-} == --with-tests ]]; then
  with_tests=1
  shift
fi
harnesses=("$@")
((${#harnesses[@]})) || harnesses=(large-files agent-line decimal-text bank-answers model-reply csv-import
  backup-restore agent-project agent-answer sharing-folder phone-payloads)

CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVELLAMOR_SANITIZE=ON -DVELLAMOR_FUZZ=ON -DVELLAMOR_KIT_ONLY=ON -DVELLAMOR_BUILD_BENCH=OFF \
  >/dev/null
targets=()
for harness in "${harnesses[@]}"; do targets+=("${harness//-/_}_fuzzer"); done
if ((with_tests)); then targets+=(kit_tests); fi
cmake --build "$build" -j "$(nproc)" --target "${targets[@]}"

export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
jobs=$(nproc)
logs="$build/logs"
mkdir -p "$logs"

# run_parallel PATTERN FUNCTION NAME...: "FUNCTION NAME" for each name, $jobs at a time, each
# into $logs/NAME.log; then shows the lines of each log that match PATTERN, in order (all of
# it for a failure), and fails if any failed.
run_parallel() {
  local pattern=$1 function=$2 name failed=0
  shift 2
  for name in "$@"; do
    while (($(jobs -rp | wc -l) >= jobs)); do wait -n || true; done
    rm -f "$logs/$name.failed"
    ("$function" "$name" >"$logs/$name.log" 2>&1 || touch "$logs/$name.failed") &
  done
  wait
  for name in "$@"; do
    if [[ -e $logs/$name.failed ]]; then
      echo "== $name failed =="
      cat "$logs/$name.log"
      failed=1
    else
      echo "== $name =="
      grep -E "$pattern" "$logs/$name.log" || true
    fi
  done
  return $failed
}

if ((with_tests)); then
  echo "== core tests under ASan + UBSan =="
  # kit_tests runs as a few processes, each with its share of the tests (one sanitized
  # process per test spent most of its time starting), in the environment and folder of its
  # CTest entries; the core's other entries (the Secret Service ones) through CTest.
  shards=$((2 * jobs))
  kit_tests_shard() {
    cd "$build/tests" &&
      GTEST_TOTAL_SHARDS=$shards GTEST_SHARD_INDEX=${1#kit_tests-} LANG=C LC_ALL='' \
        TZ=America/New_York ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
        ./kit_tests --gtest_brief=1
  }
  names=()
  for ((shard = 0; shard < shards; ++shard)); do names+=("kit_tests-$shard"); done
  run_parallel '^\[ *(PASSED|SKIPPED) *\]' kit_tests_shard "${names[@]}"
  (cd "$build" && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
    ctest --output-on-failure -j "$jobs" -R '^kit\.' -LE '^kit_tests$')
fi

# Each harness is one process for a fixed time, so $jobs of them run at once.
export ASAN_OPTIONS=detect_leaks=1
mkdir -p "$build/fuzz-artifacts"
fuzz() {
  local harness=${1#fuzzing-}
  local scratch="$build/fuzz-corpus/$harness"
  mkdir -p "$scratch"
  local seeds=("$root/tests/fuzz/corpus/$harness")
  [[ -d "$root/tests/fuzz/regressions/$harness" ]] && seeds+=("$root/tests/fuzz/regressions/$harness")
  echo "fuzzing $harness for $seconds s"
  # LC_ALL=C: the money formats of the default locale, whatever the caller's.
  LC_ALL=C "$build/tests/fuzz/${harness//-/_}_fuzzer" -max_total_time="$seconds" -timeout=10 \
    -rss_limit_mb=2048 -print_final_stats=1 -dict="$root/tests/fuzz/dicts/$harness.dict" \
    -artifact_prefix="$build/fuzz-artifacts/$harness-" "$scratch" "${seeds[@]}"
}
names=()
for harness in "${harnesses[@]}"; do names+=("fuzzing-$harness"); done
run_parallel '^(Done |stat::)' fuzz "${names[@]}"
