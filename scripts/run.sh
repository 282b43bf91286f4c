#!/usr/bin/env bash
# Installs what is missing, builds chiptrek and starts it; options go to the
# program (see --help).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
# Only the program is built, in the folder the tests use too, without
# changing that folder's options (the test command would find no tests if
# this switched them off).
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)" --target chiptrek
exec ./build/src/app/chiptrek "$@"
