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
# Projects go to ctk/ in the folder the program starts in (here), and a
# SAVE does not create it; .gitignore keeps it out of the repository.
mkdir -p ctk
exec ./build/src/app/chiptrek "$@"
