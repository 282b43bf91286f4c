#!/usr/bin/env bash
# Builds the libFuzzer targets with clang, under AddressSanitizer and
# UndefinedBehaviorSanitizer, in their own build folder, and runs each one
# over its seed corpus: once (the default), or for SECONDS of fuzzing.
# Usage: scripts/fuzz.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."

SECONDS_PER_TARGET=${1:-0}
BUILD_DIR=build-fuzz
# Absolute: a fuzz target may change its working folder.
OUT="$PWD/$BUILD_DIR"

./scripts/install-deps.sh

# Coverage instrumentation for every library; the fuzz targets add the
# libFuzzer main themselves.
CC=clang CXX=clang++ ./scripts/build.sh "$BUILD_DIR" --target chiptrek_fuzzers \
  -DCHIPTREK_FUZZ=ON -DCHIPTREK_GUI=ON -DCHIPTREK_BENCHMARKS=OFF \
  -DCHIPTREK_SANITIZE=address,undefined \
  -DCMAKE_C_FLAGS=-fsanitize=fuzzer-no-link -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

for fuzzer in "$BUILD_DIR"/tests/fuzz/*_fuzz; do
  name=$(basename "$fuzzer")
  corpus="$OUT/corpus/$name"
  mkdir -p "$corpus"
  if [ -x "${fuzzer}_seeds" ]; then "${fuzzer}_seeds" "$corpus"; fi
  if [ "$SECONDS_PER_TARGET" -gt 0 ]; then
    echo "fuzzing $name for $SECONDS_PER_TARGET s"
    "$fuzzer" -max_total_time="$SECONDS_PER_TARGET" -print_final_stats=1 -artifact_prefix="$OUT/" "$corpus"
  else
    echo "running $name over its corpus"
    "$fuzzer" -runs=0 -artifact_prefix="$OUT/" "$corpus"
  fi
done
