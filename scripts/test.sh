#!/usr/bin/env bash
# Builds and runs every test: the Release build, then once more under
# AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DBROVIN_SANITIZE=address,undefined >/dev/null
cmake --build build-asan -j "$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-asan --output-on-failure -j "$jobs"

# Fuzzing: a clang build with libFuzzer, AddressSanitizer and UBSan; each
# fuzz target runs for a bounded time from its seeds (text-form messages,
# encoded here) and dictionary.
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DBROVIN_BUILD_TESTS=OFF -DBROVIN_BUILD_FUZZ=ON -DBROVIN_SANITIZE=address,undefined >/dev/null
cmake --build build-fuzz -j "$jobs" --target filter_eval_fuzzer
corpus=$(mktemp -d)
trap 'rm -rf "$corpus"' EXIT
for seed in query/fuzz/filter_eval_seeds/*.txtpb; do
  protoc --proto_path=schemas --encode=varnhelm.api.Filtering query/collection_operators.proto \
    <"$seed" >"$corpus/$(basename "$seed" .txtpb)"
done
build-fuzz/query/filter_eval_fuzzer -max_total_time=60 -timeout=10 -rss_limit_mb=2048 \
  -dict=query/fuzz/filter_eval.dict "$corpus"
