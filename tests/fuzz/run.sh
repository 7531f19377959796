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
((${#harnesses[@]})) || harnesses=(large-files agent-line decimal-text bank-answers model-reply csv-import)

CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVELLAMOR_SANITIZE=ON -DVELLAMOR_FUZZ=ON -DVELLAMOR_KIT_ONLY=ON -DVELLAMOR_BUILD_BENCH=OFF \
  >/dev/null
targets=()
for harness in "${harnesses[@]}"; do targets+=("${harness//-/_}_fuzzer"); done
if ((with_tests)); then targets+=(kit_tests); fi
cmake --build "$build" -j "$(nproc)" --target "${targets[@]}"

export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
if ((with_tests)); then
  echo "== core tests under ASan + UBSan =="
  (cd "$build" && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
    ctest --output-on-failure -j "$(nproc)" -R '^kit\.')
fi

export ASAN_OPTIONS=detect_leaks=1
mkdir -p "$build/fuzz-artifacts"
for harness in "${harnesses[@]}"; do
  echo "== fuzzing $harness for $seconds s =="
  scratch="$build/fuzz-corpus/$harness"
  mkdir -p "$scratch"
  seeds=("$root/tests/fuzz/corpus/$harness")
  [[ -d "$root/tests/fuzz/regressions/$harness" ]] && seeds+=("$root/tests/fuzz/regressions/$harness")
  # LC_ALL=C: the money formats of the default locale, whatever the caller's.
  LC_ALL=C "$build/tests/fuzz/${harness//-/_}_fuzzer" -max_total_time="$seconds" -timeout=10 \
    -rss_limit_mb=2048 -print_final_stats=1 -dict="$root/tests/fuzz/dicts/$harness.dict" \
    -artifact_prefix="$build/fuzz-artifacts/$harness-" "$scratch" "${seeds[@]}"
done
