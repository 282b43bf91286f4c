#!/usr/bin/env bash
# Configures and builds chiptrek into a build folder: everything, or only the
# targets named with --target.
# Usage: scripts/build.sh [BUILD_DIR] [--target NAME]... [extra cmake -D options...]
# CHIPTREK_WERROR=ON in the environment turns every warning into an error.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${1:-build}
shift || true

options=()
targets=()
while [ $# -gt 0 ]; do
  if [ "$1" = "--target" ]; then
    targets+=(--target "$2")
    shift 2
  else
    options+=("$1")
    shift
  fi
done
if [ -n "${CHIPTREK_WERROR:-}" ]; then options+=("-DCHIPTREK_WERROR=$CHIPTREK_WERROR"); fi

cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${options[@]}" >/dev/null
cmake --build "$BUILD_DIR" -j "$(nproc)" "${targets[@]}"
