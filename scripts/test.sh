#!/usr/bin/env bash
# Installs what is missing, builds chiptrek with its tests and benchmarks, and
# runs every test headlessly (its own X server, SDL's dummy audio driver).
# Usage: scripts/test.sh [--sanitize address,undefined|thread] [ctest args...]
set -euo pipefail
cd "$(dirname "$0")/.."

SANITIZE=""
if [ "${1:-}" = "--sanitize" ]; then
  SANITIZE=$2
  shift 2
fi

./scripts/install-deps.sh

if [ -z "$SANITIZE" ]; then
  BUILD_DIR=build
  ./scripts/build.sh "$BUILD_DIR"
  # The libFuzzer targets (clang, own build folder), each run over its seeds.
  ./scripts/fuzz.sh
else
  BUILD_DIR=build-$(echo "$SANITIZE" | tr ',' '-')
  # Benchmarks say nothing under a sanitizer: leave them out of these builds.
  ./scripts/build.sh "$BUILD_DIR" -DCHIPTREK_SANITIZE="$SANITIZE" -DCHIPTREK_BENCHMARKS=OFF
fi

export SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/scripts/lsan.supp:print_suppressions=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1}

# GUI tests need a display: run the whole suite inside a private X server.
xvfb-run -a -s "-screen 0 1920x1080x24" \
  ctest --test-dir "$BUILD_DIR" --output-on-failure -j "$(nproc)" "$@"
