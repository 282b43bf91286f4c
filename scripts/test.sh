#!/usr/bin/env bash
# Installs what is missing, builds chiptrek with its tests and benchmarks, and
# runs every test headlessly (its own X server, SDL's dummy audio driver).
# Usage: scripts/test.sh [--release | --sanitize address,undefined|thread]
#                        [--label LABEL] [ctest args...]
#   --release   a Release build in build-release instead of ./build
#   --sanitize  a build under the sanitizers, without benchmarks
#   --label     builds and runs only the tests with this ctest label
set -euo pipefail
cd "$(dirname "$0")/.."

BUILD_DIR=build
BUILD_ARGS=()
LABEL=""
while [ $# -gt 0 ]; do
  case "$1" in
    --release)
      BUILD_DIR=build-release
      BUILD_ARGS+=(-DCMAKE_BUILD_TYPE=Release)
      shift
      ;;
    --sanitize)
      BUILD_DIR=build-$(echo "$2" | tr ',' '-')
      # Benchmarks say nothing under a sanitizer: leave them out of these builds.
      BUILD_ARGS+=("-DCHIPTREK_SANITIZE=$2" -DCHIPTREK_BENCHMARKS=OFF)
      shift 2
      ;;
    --label)
      LABEL=$2
      # The tests of a label are built by a target of that name (tests/CMakeLists.txt).
      BUILD_ARGS+=(--target "chiptrek_tests_$2")
      shift 2
      ;;
    *) break ;;
  esac
done

./scripts/install-deps.sh
./scripts/build.sh "$BUILD_DIR" "${BUILD_ARGS[@]}"
if [ "$BUILD_DIR" = build ] && [ -z "$LABEL" ]; then
  # The libFuzzer targets (clang, own build folder), each run over its seeds.
  ./scripts/fuzz.sh
fi

export SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/scripts/lsan.supp:print_suppressions=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1}

CTEST_ARGS=()
if [ -n "$LABEL" ]; then CTEST_ARGS+=(-L "$LABEL"); fi

# GUI tests need a display: run the whole suite inside a private X server.
# -noreset: by default the server resets when its last client leaves, and
# drops a client that is connecting at that moment (a program starting while
# a test's poll disconnects finds no display). A selection that finds no
# test fails rather than passing empty.
xvfb-run -a -s "-screen 0 1920x1080x24 -noreset" \
  ctest --test-dir "$BUILD_DIR" --output-on-failure --no-tests=error -j "$(nproc)" "${CTEST_ARGS[@]}" "$@"
