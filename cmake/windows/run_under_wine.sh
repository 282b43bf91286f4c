#!/usr/bin/env bash
# Runs a Windows program for the tests under Wine: the emulator that the
# toolchain file gives CTest. A program that fails without having printed a
# line has told nothing, so its exit status follows, and what Wine reports on
# its error channel when the program runs once more. That second run only
# explains the failure: the result is always the first run's.
# Usage: run_under_wine.sh WINE64 PROGRAM [ARGUMENTS...]
set -uo pipefail
WINE64=$1
shift

# How a run ended, from its status as the shell gives it: above 128, a
# signal's number plus 128.
ended() {
  if [ "$1" -gt 128 ]; then
    echo "was killed by signal $(($1 - 128)) (SIG$(kill -l "$1"))"
  else
    echo "ended with exit status $1"
  fi
}

out=$(mktemp)
trap 'rm -f "$out"' EXIT
# No test reads its input. From a terminal, each program would start a
# console of its own on it.
"$WINE64" "$@" </dev/null | tee "$out"
status=${PIPESTATUS[0]}
if [ "$status" -ne 0 ] && [ ! -s "$out" ]; then
  {
    echo "run_under_wine: $1 $(ended "$status") before printing anything"
    echo "run_under_wine: once more, with WINEDEBUG=err+all:"
    WINEDEBUG=err+all "$WINE64" "$@" </dev/null 2>&1
    echo "run_under_wine: that run $(ended $?)"
  } >&2
fi
exit "$status"
