#!/usr/bin/env bash
# Builds and runs every test: the Release build, then once more under
# AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
# The database tests must run here, not skip.
export BROVIN_REQUIRE_MARIADB=1

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DBROVIN_SANITIZE=address,undefined >/dev/null
cmake --build build-asan -j "$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-asan --output-on-failure -j "$jobs"

# libFuzzer targets (clang, with the sanitizers), each run for a bounded time
# (BROVIN_FUZZ_SECONDS, 30 by default) from its seed corpus in fuzz/corpus,
# with its dictionary fuzz/<name>.dict when it has one.
cmake -S . -B build-fuzz -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBROVIN_BUILD_TESTS=OFF -DBROVIN_BUILD_FUZZ=ON \
  -DBROVIN_SANITIZE=address,undefined >/dev/null
cmake --build build-fuzz -j "$jobs" --target brovin_fuzzers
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
