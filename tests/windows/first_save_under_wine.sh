#!/usr/bin/env bash
# The Windows package as a new user meets it: unpacked into a fresh folder
# and started there under Wine, a name typed into the name box and SAVE
# pressed write the project into the "ctk" folder that the package brings
# (a SAVE does not create that folder). Escape then ends the program.
# Usage: first_save_under_wine.sh WINE64 ZIP
# Runs on the caller's X display and Wine prefix (scripts/windows.sh).
set -euo pipefail
WINE64=$1
ZIP=$2

: "${DISPLAY:?needs an X display}"
work=$(mktemp -d)
pid=""
cleanup() {
  if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "first_save_under_wine: $1" >&2
  cat "$work/stderr" >&2 2>/dev/null || true
  exit 1
}

unzip -q "$ZIP" -d "$work/unpacked"
# sed, not head: under pipefail, head leaving early can fail unzip with SIGPIPE.
folder=$work/unpacked/$(unzip -Z1 "$ZIP" | sed -n 1p)
cd "$folder"
[ -d ctk ] || fail "the package brings no ctk folder"

SDL_AUDIODRIVER=dummy "$WINE64" ./chiptrek.exe --no_multisampling >"$work/stdout" 2>"$work/stderr" &
pid=$!

# Waits until the command "$@" succeeds; fails after `within` seconds or
# when the program has ended. The deadline decides, whatever a busy machine
# makes of each look; 0.1 s is only how often we look.
within=60
await() {
  local deadline=$((SECONDS + within))
  until "$@"; do
    kill -0 "$pid" 2>/dev/null || return 1
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.1  # the poll's period only: the deadline decides
  done
}

window=""
find_window() { window=$(xdotool search --onlyvisible --name '^chiptrek$' 2>/dev/null | sed -n 1p) && [ -n "$window" ]; }
await find_window || fail "no window titled chiptrek"
eval "$(xdotool getwindowgeometry --shell "$window")"  # X, Y: the window's top-left corner on screen

# Window coordinates of the project bar: the canvas's inner area starts at
# (30, 30); the name box is 180 x 20 at x 40, SAVE 80 x 20 at x 380.
shot=$work/shot.png
screen_pixel() {
  import -window root "$shot" && convert "$shot" -format "%[pixel:p{$((X + $1)),$((Y + $2))}]" info:
}
name_box() {
  import -window root "$shot" && convert "$shot" -crop "180x16+$((X + 40))+$((Y + 32))" -depth 8 txt:- | md5sum
}
click() { xdotool mousemove --sync $((X + $1)) $((Y + $2)) click 1; }

# Input only reaches widgets that a pass has shown: wait for LOAD's blue.
bar_shown() { [ "$(screen_pixel 324 34)" = "srgb(52,101,164)" ]; }
await bar_shown || fail "the project bar did not show"

# The keys go to the name box once a pass has given it the keyboard (its
# cursor shows); SAVE is pressed once the text shows.
shown=$(name_box)
box_changed() { [ "$(name_box)" != "$shown" ]; }
click 130 40
await box_changed || fail "no cursor in the name box"
shown=$(name_box)
xdotool windowfocus --sync "$window" type --delay 150 'firstsave'
await box_changed || fail "the typed name did not show"
click 420 40

project=ctk/defaultfirstsave
saved() { [ -f "$project/instruments.json" ] && [ -f "$project/track.json" ] && [ -f "$project/project.json" ]; }
await saved || fail "the first SAVE wrote no $project (in ctk: $(ls -A ctk 2>/dev/null))"

xdotool windowfocus --sync "$window" key Escape
timeout 30 tail --pid="$pid" -s 0.1 -f /dev/null || fail "still running 30 s after Escape"
status=0
wait "$pid" || status=$?
pid=""
[ "$status" -eq 0 ] || fail "exit status $status after Escape"
echo "first SAVE of a fresh unpack wrote $project"
