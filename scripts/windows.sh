#!/usr/bin/env bash
# Builds the Windows program (64-bit, console) with Debian's MinGW-w64 cross
# compiler, runs its tests as Windows programs under Wine on a private X
# server, and packages it as chiptrek-<version>-win64.zip.
#
# The libraries the program needs are built for Windows once, into
# BUILD_DIR/deps, and reused while their sources and build files are
# unchanged: SDL2, Dear ImGui and stb from Debian's source packages (fetched
# with apt-get source through an apt set-up of their own, which leaves the
# system's untouched), GoogleTest from /usr/src/googletest and CLI11's headers
# from libcli11-dev.
# Usage: scripts/windows.sh [BUILD_DIR]
set -euo pipefail
trap 'echo "windows.sh: failed: $BASH_COMMAND" >&2' ERR
cd "$(dirname "$0")/.."
ROOT=$PWD

BUILD_DIR=$ROOT/${1:-build-windows}
DEPS=$BUILD_DIR/deps
PREFIX=$DEPS/prefix
TOOLCHAIN=$ROOT/cmake/windows/toolchain-x86_64-w64-mingw32.cmake
WINE64=/usr/lib/wine/wine64
WINESERVER=/usr/lib/wine/wineserver

# The source packages, at the versions the Linux build uses.
SOURCES=(libsdl2=2.26.5+dfsg-1 imgui=1.86+ds-1 libstb=0.0~git20220908.8b5f1f3+ds-1)

./scripts/install-deps.sh g++-mingw-w64-x86-64-posix wine64 dpkg-dev ninja-build zip unzip file

JOBS=$(nproc)

# ------------------------------------------------------------- libraries

# apt-get with its own sources list (deb-src lines for the Debian archives
# that the system's own entries name), lists and cache under DEPS/apt.
private_apt() {
  local apt=$DEPS/apt
  apt-get -o Dir::Etc::SourceList="$apt/sources.list" -o Dir::Etc::SourceParts="$apt/sources.list.d" \
    -o Dir::State::Lists="$apt/lists" -o Dir::Cache="$apt/cache" -o APT::Sandbox::User=root "$@"
}

fetch_sources() {
  local apt=$DEPS/apt
  mkdir -p "$apt/lists/partial" "$apt/cache/archives/partial" "$apt/sources.list.d" "$DEPS/src"
  apt-get indextargets 'Created-By: Packages' 'Origin: Debian' \
    --format 'deb-src $(REPO_URI) $(RELEASE) $(COMPONENT)' | sort -u >"$apt/sources.list"
  if [ ! -s "$apt/sources.list" ]; then
    echo "windows.sh: the system's apt sources name no Debian archive" >&2
    exit 1
  fi
  private_apt update -qq
  (cd "$DEPS/src" && private_apt source -qq "${SOURCES[@]}")
}

# One folder per source package, found by its name.
source_dir() { find "$DEPS/src" -maxdepth 1 -type d -name "$1-*" | head -n 1; }

cmake_for_windows() {
  local source=$1 build=$2
  shift 2
  cmake -G Ninja -S "$source" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" \
    -DCHIPTREK_WINDOWS_PREFIX="$PREFIX" -DCMAKE_INSTALL_PREFIX="$PREFIX" "$@" >/dev/null
  cmake --build "$build" -j "$JOBS" >/dev/null
  cmake --install "$build" >/dev/null
}

build_libraries() {
  echo "windows.sh: building sin and tan, SDL2, Dear ImGui, stb and GoogleTest for Windows into $DEPS"
  # The program's build too: it has the old libraries' paths and flags.
  rm -rf "$DEPS" "$BUILD_DIR/chiptrek"
  # First, so that every later link takes sin and tan from it.
  cmake_for_windows "$ROOT/cmake/windows/libm" "$DEPS/build/libm" -DCMAKE_BUILD_TYPE=
  fetch_sources
  # Static SDL2: the program then needs no DLL beside it.
  cmake_for_windows "$(source_dir libsdl2)" "$DEPS/build/sdl2" -DCMAKE_BUILD_TYPE=Release \
    -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
  # Debian builds ImGui with its assertions on (no NDEBUG), and so do we.
  cmake_for_windows "$ROOT/cmake/windows/imgui" "$DEPS/build/imgui" -DCMAKE_BUILD_TYPE= \
    -DCMAKE_C_FLAGS=-O2 -DCMAKE_CXX_FLAGS=-O2 \
    -DIMGUI_SOURCE_DIR="$(source_dir imgui)" -DSTB_SOURCE_DIR="$(source_dir libstb)"
  cmake_for_windows /usr/src/googletest "$DEPS/build/googletest" -DCMAKE_BUILD_TYPE=Release
  # CLI11 is headers only: its Debian package's files, where find_package looks.
  mkdir -p "$PREFIX/include" "$PREFIX/share/cmake"
  cp -r /usr/include/CLI "$PREFIX/include/"
  cp -r /usr/share/cmake/CLI11 "$PREFIX/share/cmake/"
}

# What the libraries were built from: the source versions, the GoogleTest and
# CLI11 packages, the compiler and our build files. Any change rebuilds them.
libraries_key() {
  echo "${SOURCES[*]}"
  dpkg-query -W -f='${Package} ${Version}\n' googletest libcli11-dev g++-mingw-w64-x86-64-posix
  cat "$ROOT/scripts/windows.sh" "$TOOLCHAIN" "$ROOT"/cmake/windows/*/* | sha256sum
}

if [ "$(cat "$DEPS/key" 2>/dev/null)" != "$(libraries_key)" ]; then
  build_libraries
  libraries_key >"$DEPS/key"
else
  echo "windows.sh: reusing the Windows libraries in $DEPS"
fi

# ------------------------------------------------------------- the program

# Benchmarks stay Linux-only.
cmake -G Ninja -S . -B "$BUILD_DIR/chiptrek" -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" \
  -DCHIPTREK_WINDOWS_PREFIX="$PREFIX" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCHIPTREK_BENCHMARKS=OFF >/dev/null
cmake --build "$BUILD_DIR/chiptrek" -j "$JOBS"
EXE=$BUILD_DIR/chiptrek/src/app/chiptrek.exe

file "$EXE" | grep -q 'PE32+ executable (console) x86-64' || {
  echo "windows.sh: $EXE is not a 64-bit Windows console program: $(file "$EXE")" >&2
  exit 1
}

# ------------------------------------------------------------- tests under Wine

# A Wine set-up of our own, and a private X server for the window tests.
export WINEPREFIX=$BUILD_DIR/wine
export WINEDEBUG=-all
# No Mono or Gecko installer prompts.
export WINEDLLOVERRIDES="mscoree,mshtml="
export SDL_AUDIODRIVER=dummy

XVFB_PID=""
stop_servers() {
  "$WINESERVER" -k 2>/dev/null || true
  if [ -n "$XVFB_PID" ]; then kill "$XVFB_PID" 2>/dev/null || true; fi
}
trap stop_servers EXIT

display_file=$BUILD_DIR/xvfb-display
rm -f "$display_file"
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$display_file" >/dev/null 2>&1 &
XVFB_PID=$!
for _ in $(seq 100); do [ -s "$display_file" ] && break; sleep 0.1; done
[ -s "$display_file" ] || { echo "windows.sh: Xvfb did not start" >&2; exit 1; }
export DISPLAY=:$(cat "$display_file")

# One persistent Wine server for every test, its services started here so
# that they do not hold the test runner's output open.
mkdir -p "$WINEPREFIX"
"$WINESERVER" -p >/dev/null 2>&1
"$WINE64" wineboot --init >/dev/null 2>&1 </dev/null

# The help text, as the Linux program prints it (built if it is not there).
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$JOBS" --target chiptrek >/dev/null
if ! diff <("$WINE64" "$EXE" --help | tr -d '\r') <(./build/src/app/chiptrek --help); then
  echo "windows.sh: chiptrek.exe --help differs from the Linux program's" >&2
  exit 1
fi

ctest --test-dir "$BUILD_DIR/chiptrek" --output-on-failure -j "$JOBS"

# ------------------------------------------------------------- package

VERSION=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$BUILD_DIR/chiptrek/CMakeCache.txt")
NAME=chiptrek-$VERSION-win64
STAGE=$BUILD_DIR/package/$NAME
rm -rf "$BUILD_DIR/package"
mkdir -p "$STAGE"
cp "$EXE" "$STAGE/"
cp -r assets "$STAGE/"
cp cmake/windows/README.txt "$STAGE/"
(cd "$BUILD_DIR/package" && zip -qr "$NAME.zip" "$NAME")
ZIP=$BUILD_DIR/package/$NAME.zip

expected="$NAME/
$NAME/README.txt
$NAME/assets/
$NAME/assets/fonts/
$NAME/assets/fonts/NotoSans/
$NAME/assets/fonts/NotoSans/COPYRIGHT-fonts-noto-core.txt
$NAME/assets/fonts/NotoSans/NotoSans-Regular.ttf
$NAME/chiptrek.exe"
if ! diff <(unzip -Z1 "$ZIP" | sort) <(echo "$expected"); then
  echo "windows.sh: $ZIP does not hold what it should" >&2
  exit 1
fi
echo "windows.sh: $ZIP"
