#!/usr/bin/env bash
# Builds the Windows program (64-bit, console) with Debian's MinGW-w64 cross
# compiler, runs its tests as Windows programs under Wine on a private X
# server, and packages it as chiptrek-<version>-win64.zip.
#
# The libraries it needs come from scripts/windows-libraries.sh, built once
# per machine into a cache outside the checkout.
# Usage: scripts/windows.sh [BUILD_DIR]
set -eEuo pipefail
trap 'echo "windows.sh: failed: $BASH_COMMAND" >&2' ERR
cd "$(dirname "$0")/.."
ROOT=$PWD

BUILD_DIR=$ROOT/${1:-build-windows}
TOOLCHAIN=$ROOT/cmake/windows/toolchain-x86_64-w64-mingw32.cmake
WINE64=/usr/lib/wine/wine64
WINESERVER=/usr/lib/wine/wineserver

./scripts/install-deps.sh libstb-dev g++-mingw-w64-x86-64-posix wine64 dpkg-dev ninja-build zip unzip file
# The libraries' folder in the cache is held with a shared lock, taken
# through this descriptor and kept until this run ends (with the processes it
# starts), so that no other run's clean-up deletes it meanwhile.
LIBRARIES_LOCK=$(./scripts/windows-libraries.sh --lock-file)
exec {libraries_lock}>>"$LIBRARIES_LOCK"
PREFIX=$(./scripts/windows-libraries.sh --hold "$libraries_lock")

# ------------------------------------------------------------- the program

# A build made with other libraries keeps their paths in its CMake cache.
configured=$(sed -n 's/^CHIPTREK_WINDOWS_PREFIX:[A-Z]*=//p' "$BUILD_DIR/chiptrek/CMakeCache.txt" 2>/dev/null || true)
if [ -n "$configured" ] && [ "$configured" != "$PREFIX" ]; then rm -rf "$BUILD_DIR/chiptrek"; fi

# Benchmarks stay Linux-only.
./scripts/build.sh "$BUILD_DIR/chiptrek" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" \
  -DCHIPTREK_WINDOWS_PREFIX="$PREFIX" -DCHIPTREK_BENCHMARKS=OFF
EXE=$BUILD_DIR/chiptrek/src/app/chiptrek.exe

# The layer rule over what only this build compiles (the Windows sources of
# src/platform/files), with the cross compiler's own commands.
./scripts/check-layers.sh "$BUILD_DIR/chiptrek/compile_commands.json" src

kind=$(file -b "$EXE")
if [[ "$kind" != "PE32+ executable (console) x86-64"* ]]; then
  echo "windows.sh: $EXE is not a 64-bit Windows console program: $kind" >&2
  exit 1
fi

# ------------------------------------------------------------- tests under Wine

# A Wine set-up of our own, and a private X server for the window tests.
export WINEPREFIX=$BUILD_DIR/wine
# Only Wine's own errors: quiet while all goes well, the reason when a
# program fails.
export WINEDEBUG=-all,err+all
# No Mono or Gecko installer prompts.
export WINEDLLOVERRIDES="mscoree,mshtml="
export SDL_AUDIODRIVER=dummy
# Every Wine process runs with address randomisation off. Wine's loader is
# a program at the fixed address 0x7d000000, and this Wine has no preloader
# to keep the addresses it needs free: the kernel starts its heap anywhere
# in the gigabyte above it, and one start in some thousands puts the heap
# over 0x7ffe0000, where Wine must map its shared user data page; that
# process dies before its first line ("failed to map the shared user data:
# c0000018"). Unrandomised, the heap starts right after the loader, 48 MB
# below that page.
NO_ASLR=(setarch "$(uname -m)" --addr-no-randomize)

XVFB_PID=""
stop_servers() {
  "$WINESERVER" -k 2>/dev/null || true
  if [ -n "$XVFB_PID" ]; then kill "$XVFB_PID" 2>/dev/null || true; fi
}
trap stop_servers EXIT

display_file=$BUILD_DIR/xvfb-display
rm -f "$display_file"
# -noreset, as in scripts/test.sh: a reset drops a client that is connecting.
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp -noreset 3>"$display_file" >/dev/null 2>&1 &
XVFB_PID=$!
for _ in $(seq 100); do [ -s "$display_file" ] && break; sleep 0.1; done
[ -s "$display_file" ] || { echo "windows.sh: Xvfb did not start" >&2; exit 1; }
export DISPLAY=:$(cat "$display_file")

# The first program of a Wine session boots it (making the prefix first if
# there is none) and waits for that: a program that does nothing is enough.
# wineboot --init is not: it boots the session, then itself once more beside
# the first boot's services, and returns while its second service manager
# still starts drivers.
boot_wine() {
  echo "--- $1" >>"$BUILD_DIR/wine.log"
  if ! "${NO_ASLR[@]}" "$WINE64" cmd /c exit >>"$BUILD_DIR/wine.log" 2>&1 </dev/null; then
    echo "windows.sh: Wine did not start ($1); it said ($BUILD_DIR/wine.log):" >&2
    cat "$BUILD_DIR/wine.log" >&2
    exit 1
  fi
}
mkdir -p "$WINEPREFIX"
rm -f "$BUILD_DIR/wine.log"
# A server left by an interrupted run goes first.
"$WINESERVER" -k 2>/dev/null || true
# The prefix is made in a session of its own, over before the tests start:
# nothing of its making still runs beside them. The session ends once its
# services have, which takes seconds.
boot_wine "making the prefix"
if ! timeout 120 "$WINESERVER" -w; then
  echo "windows.sh: the Wine session that made $WINEPREFIX did not end within 120 s" >&2
  exit 1
fi
# Then one persistent Wine server for every test, its services started here
# so that they do not hold the test runner's output open. What Wine says
# outside the tests goes into a log, shown when a test fails.
"$WINESERVER" -p 2>>"$BUILD_DIR/wine.log"
boot_wine "the tests' session"

# The help text, as the Linux program prints it (built if it is not there).
./scripts/build.sh build --target chiptrek >/dev/null
if ! diff <("${NO_ASLR[@]}" "$WINE64" "$EXE" --help | tr -d '\r') <(./build/src/app/chiptrek --help); then
  echo "windows.sh: chiptrek.exe --help differs from the Linux program's" >&2
  exit 1
fi

# A program that hangs under Wine fails after 5 minutes, not CTest's 25.
if ! "${NO_ASLR[@]}" ctest --test-dir "$BUILD_DIR/chiptrek" --output-on-failure --no-tests=error -j "$(nproc)" --timeout 300; then
  if [ -s "$BUILD_DIR/wine.log" ]; then
    echo "windows.sh: what Wine said outside the tests ($BUILD_DIR/wine.log):" >&2
    cat "$BUILD_DIR/wine.log" >&2
  fi
  exit 1
fi

# ------------------------------------------------------------- package

VERSION=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$BUILD_DIR/chiptrek/CMakeCache.txt")
NAME=chiptrek-$VERSION-win64
STAGE=$BUILD_DIR/package/$NAME
rm -rf "$BUILD_DIR/package"
mkdir -p "$STAGE"
# Without its debug information: a tenth of the size.
x86_64-w64-mingw32-strip -o "$STAGE/chiptrek.exe" "$EXE"
cp -r assets "$STAGE/"
cp cmake/windows/README.txt "$STAGE/"
# Projects are saved into ctk\ of the working folder, which a SAVE does not
# create: the first SAVE of a fresh unpack needs it there.
mkdir "$STAGE/ctk"
(cd "$BUILD_DIR/package" && zip -qr "$NAME.zip" "$NAME")
ZIP=$BUILD_DIR/package/$NAME.zip

expected="$NAME/
$NAME/README.txt
$NAME/assets/
$NAME/assets/fonts/
$NAME/assets/fonts/NotoSans/
$NAME/assets/fonts/NotoSans/COPYRIGHT-fonts-noto-core.txt
$NAME/assets/fonts/NotoSans/NotoSans-Regular.ttf
$NAME/chiptrek.exe
$NAME/ctk/"
if ! diff <(unzip -Z1 "$ZIP" | LC_ALL=C sort) <(echo "$expected"); then
  echo "windows.sh: $ZIP does not hold what it should" >&2
  exit 1
fi
"${NO_ASLR[@]}" bash tests/windows/first_save_under_wine.sh "$WINE64" "$ZIP"
echo "windows.sh: $ZIP"
