#!/usr/bin/env bash
# Installs what is missing, builds chiptrek and starts it; options go to the
# program (see --help).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
./scripts/build.sh build -DCHIPTREK_TESTS=OFF -DCHIPTREK_BENCHMARKS=OFF
exec ./build/src/app/chiptrek "$@"
