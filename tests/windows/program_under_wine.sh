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

# Through cmd, which ends with the status that the program ended with. The
# program's own process may end otherwise: Wine's server kills it with
# SIGKILL when it is still there half a second after the program ended, and
# on a busy machine its exit handlers can take that long. In a process group
# of its own, so that a failure ends cmd and the program together; and
# without the terminal, on which each would open a console.
setsid env SDL_AUDIODRIVER=dummy "$WINE64" cmd /c "Z:${EXE//\//\\}" --no_multisampling \
  </dev/null >"$out/stdout" 2>"$out/stderr" &
pid=$!

fail() {
  echo "program_under_wine: $1" >&2
  cat "$out/stderr" >&2
  kill -- "-$pid" 2>/dev/null || true
  exit 1
}

# Generous: the first start of a Wine program takes a while. The deadline
# is in seconds, whatever a busy machine makes of each look; 0.1 s is only
# how often we look.
deadline=$((SECONDS + 60))
window=""
until window=$(xdotool search --onlyvisible --name '^chiptrek$' 2>/dev/null | sed -n 1p) && [ -n "$window" ]; do
  kill -0 "$pid" 2>/dev/null || fail "ended before its window showed"
  [ "$SECONDS" -lt "$deadline" ] || fail "no window titled chiptrek within 60 s"
  sleep 0.1  # the poll's period only: the deadline decides
done

xdotool windowfocus --sync "$window" key Escape

# tail returns as soon as the program has exited, timeout after 30 s.
timeout 30 tail --pid="$pid" -s 0.1 -f /dev/null || fail "still running 30 s after Escape"
status=0
wait "$pid" || status=$?
[ "$status" -eq 0 ] || fail "exit status $status after Escape"
echo "window $window shown; Escape ended the program with status 0"
