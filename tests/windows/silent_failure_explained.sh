#!/usr/bin/env bash
# A Windows program that dies under Wine before printing anything (a DLL it
# needs is missing) fails through the tests' emulator, which says why: the
# exit status, and Wine's own error naming the DLL.
# Usage: silent_failure_explained.sh PROGRAM DLL EMULATOR...
set -uo pipefail
program=$1
dll=$2
shift 2

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
"$@" "$program" >"$out/stdout" 2>"$out/stderr"
status=$?

fail() {
  echo "silent_failure_explained: $1; what the emulator said:" >&2
  cat "$out/stderr" >&2
  exit 1
}
[ "$status" -ne 0 ] || fail "the program's failure was lost (status 0)"
[ ! -s "$out/stdout" ] || fail "the program printed $(head -c 200 "$out/stdout")"
grep -q "ended with exit status $status before printing anything" "$out/stderr" ||
  fail "its exit status ($status) is not told"
grep -q "$dll.* not found" "$out/stderr" || fail "Wine's error about $dll is not shown"
echo "told: $(grep "$dll" "$out/stderr" | head -n 1)"
