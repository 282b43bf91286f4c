#!/usr/bin/env bash
# The Windows program under Wine on the test's X server: its window titled
# "chiptrek" shows, Escape ends it, and it exits with status 0.
# Usage: program_under_wine.sh WINE64 CHIPTREK_EXE SOURCE_DIR
set -euo pipefail
WINE64=$1
EXE=$2
cd "$3"  # where the assets folder lies

: "${DISPLAY:?needs an X display}"
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

SDL_AUDIODRIVER=dummy "$WINE64" "$EXE" --no_multisampling >"$out/stdout" 2>"$out/stderr" &
pid=$!

fail() {
  echo "program_under_wine: $1" >&2
  cat "$out/stderr" >&2
  kill "$pid" 2>/dev/null || true
  exit 1
}

# Generous: the first start of a Wine program takes a while.
window=""
for _ in $(seq 600); do
  window=$(xdotool search --onlyvisible --name '^chiptrek$' 2>/dev/null | head -n 1) || true
  [ -n "$window" ] && break
  kill -0 "$pid" 2>/dev/null || fail "ended before its window showed"
  sleep 0.1
done
[ -n "$window" ] || fail "no window titled chiptrek within 60 s"

xdotool windowfocus --sync "$window" key Escape

for _ in $(seq 300); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$pid" 2>/dev/null && fail "still running 30 s after Escape"
status=0
wait "$pid" || status=$?
[ "$status" -eq 0 ] || fail "exit status $status after Escape"
echo "window $window shown; Escape ended the program with status 0"
