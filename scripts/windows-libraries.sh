#!/usr/bin/env bash
# Builds the libraries that the Windows program and its tests need, for
# x86_64-w64-mingw32, into BUILD_DIR/deps/prefix, once: they are reused while
# what they are built from is unchanged. SDL2, Dear ImGui and stb come from
# Debian's source packages, fetched with apt-get source through an apt set-up
# of their own (the system's stays untouched); GoogleTest from
# /usr/src/googletest; CLI11's headers from libcli11-dev. Also the sin and tan
# that replace MinGW-w64's (cmake/windows/libm).
# Usage: scripts/windows-libraries.sh BUILD_DIR  (called by scripts/windows.sh)
set -euo pipefail
trap 'echo "windows-libraries.sh: failed: $BASH_COMMAND" >&2' ERR
cd "$(dirname "$0")/.."
ROOT=$PWD

BUILD_DIR=$1
DEPS=$BUILD_DIR/deps
PREFIX=$DEPS/prefix
TOOLCHAIN=$ROOT/cmake/windows/toolchain-x86_64-w64-mingw32.cmake

# The source packages, at the versions of the packages the Linux build uses.
mapfile -t SOURCES < <(dpkg-query -W -f='${source:Package}=${source:Version}\n' libsdl2-dev libimgui-dev libstb-dev)
if [ ${#SOURCES[@]} -ne 3 ]; then
  echo "windows-libraries.sh: libsdl2-dev, libimgui-dev and libstb-dev must be installed" >&2
  exit 1
fi

JOBS=$(nproc)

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
    echo "windows-libraries.sh: the system's apt sources name no Debian archive" >&2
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
  echo "windows-libraries.sh: building sin and tan, SDL2, Dear ImGui, stb and GoogleTest for Windows into $DEPS"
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

# What the libraries were built from: the source packages, the GoogleTest and
# CLI11 packages, the compiler, this script and our build files. Any change
# rebuilds them.
libraries_key() {
  printf '%s\n' "${SOURCES[@]}"
  dpkg-query -W -f='${Package} ${Version}\n' googletest libcli11-dev g++-mingw-w64-x86-64-posix
  cat "$ROOT/scripts/windows-libraries.sh" "$TOOLCHAIN" "$ROOT"/cmake/windows/*/* | sha256sum
}

if [ "$(cat "$DEPS/key" 2>/dev/null)" != "$(libraries_key)" ]; then
  build_libraries
  libraries_key >"$DEPS/key"
else
  echo "windows-libraries.sh: reusing the Windows libraries in $DEPS"
fi

