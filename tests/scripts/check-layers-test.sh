#!/usr/bin/env bash
# The layer check against a small tree whose every bad include is known
# (check-layers-fixture): preprocessed with the commands of its
# compile_commands.json.in, the check must fail and name each of them, and
# only them (expected.txt), and say that the one source its commands leave
# out was not checked.
# Usage: tests/scripts/check-layers-test.sh CHECK_SCRIPT CXX_COMPILER
set -uo pipefail
if [ $# -ne 2 ]; then
  echo "Usage: $0 CHECK_SCRIPT CXX_COMPILER" >&2
  exit 2
fi
fixture=$(cd "$(dirname "$0")/check-layers-fixture" && pwd -P)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Each layer's include directory as the build makes it: a link to its folder.
for layer in sid engine project platform/files platform/sdl app; do
  dir=$work/headers/${layer//\//_}
  mkdir -p "$dir/$(dirname "$layer")"
  ln -s "$fixture/src/$layer" "$dir/$layer"
done
# The template's placeholders, escaped for sed's replacement.
replacement() { printf '%s' "$1" | sed 's/[\\&|]/\\&/g'; }
sed -e "s|@FIXTURE@|$(replacement "$fixture")|g" \
    -e "s|@WORK@|$(replacement "$work")|g" \
    -e "s|@CXX@|$(replacement "$2")|g" \
    "$fixture/compile_commands.json.in" >"$work/compile_commands.json"

"$1" "$work/compile_commands.json" "$fixture/src" >"$work/out" 2>"$work/err"
status=$?
failed=0
if [ "$status" -ne 1 ]; then
  echo "the check ended with status $status on a tree with violations, not 1"
  failed=1
fi
diff -u "$fixture/expected.txt" "$work/out" || failed=1
echo "Not compiled by this build, so not checked: src/platform/files/files_windows.cpp" |
  diff -u - "$work/err" || failed=1
exit "$failed"
