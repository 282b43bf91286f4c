#!/usr/bin/env bash
# The layer check against a source tree of its own whose every bad include is
# known (check-layers-fixture/src, never compiled): it must fail and name
# each of them, and only them (expected.txt), leaving src/app unchecked.
# Usage: tests/scripts/check-layers-test.sh CHECK_SCRIPT
set -uo pipefail
here=$(dirname "$0")/check-layers-fixture
out=$("$1" "$here/src")
status=$?
if [ "$status" -ne 1 ]; then
  echo "the check ended with status $status on a tree with violations, not 1"
  exit 1
fi
diff -u "$here/expected.txt" <(printf '%s\n' "$out")
