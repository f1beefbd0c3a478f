#!/usr/bin/env bash
# Builds and runs every test: the Release build, then the tests of our own code
# once more under AddressSanitizer and UndefinedBehaviorSanitizer (the checks
# of protoc's output for the schema files run in the Release tree only), then
# the fuzz targets.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
# The database tests must run here, not skip.
export BROVIN_REQUIRE_MARIADB=1

# Each stage reports its wall time, so a slow CI run shows where it went.
stage_start=$SECONDS
stage() { echo "== $1: $((SECONDS - stage_start)) s"; stage_start=$SECONDS; }

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
stage "configure Release"
cmake --build build -j "$jobs"
stage "build Release"
ctest --test-dir build --output-on-failure -j "$jobs"
stage "test Release"

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DBROVIN_SANITIZE=address,undefined -DBROVIN_SCHEMA_TESTS=OFF >/dev/null
stage "configure ASan/UBSan"
cmake --build build-asan -j "$jobs"
stage "build ASan/UBSan"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-asan --output-on-failure -j "$jobs"
stage "test ASan/UBSan"

# libFuzzer targets (clang, with the sanitizers), each run for a bounded time
# (BROVIN_FUZZ_SECONDS, 30 by default) from its seed corpus in fuzz/corpus,
# with its dictionary fuzz/<name>.dict when it has one.
cmake -S . -B build-fuzz -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBROVIN_BUILD_TESTS=OFF -DBROVIN_BUILD_FUZZ=ON \
  -DBROVIN_SANITIZE=address,undefined >/dev/null
stage "configure fuzz"
cmake --build build-fuzz -j "$jobs" --target brovin_fuzzers
stage "build fuzz"
for fuzzer in build-fuzz/fuzz/*_fuzzer; do
  name=$(basename "$fuzzer" _fuzzer)
  corpus=$(mktemp -d)
  dict=()
  if [ -f "fuzz/$name.dict" ]; then dict=(-dict="fuzz/$name.dict"); fi
  echo "fuzzing $name for ${BROVIN_FUZZ_SECONDS:-30} s"
  "$fuzzer" -max_total_time="${BROVIN_FUZZ_SECONDS:-30}" -timeout=10 -rss_limit_mb=2048 "${dict[@]}" \
    -artifact_prefix=build-fuzz/ "$corpus" "fuzz/corpus/$name" 2>"build-fuzz/$name.log" \
    || { tail -n 40 "build-fuzz/$name.log"; exit 1; }
  rm -rf "$corpus"
done
stage "fuzzing"
