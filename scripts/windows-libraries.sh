#!/usr/bin/env bash
# Builds the libraries that the Windows program and its tests need, for
# x86_64-w64-mingw32, once per machine: into a cache outside the checkout,
# one folder per version of what they are built from, shared by every clone
# and reused by later runs. Prints that folder's install prefix on stdout;
# everything else goes to stderr.
#
# SDL2, Dear ImGui and stb come from Debian's source packages, fetched with
# apt-get source through an apt set-up of their own (the system's stays
# untouched); GoogleTest from /usr/src/googletest; CLI11's headers from
# libcli11-dev. Also the sin and tan that replace MinGW-w64's
# (cmake/windows/libm).
#
# The cache lies in $CHIPTREK_CACHE_DIR, by default
# ${XDG_CACHE_HOME:-$HOME/.cache}/chiptrek; deleting it only costs a rebuild.
#
# Usage:
#   scripts/windows-libraries.sh              builds them if need be, prints the prefix
#   scripts/windows-libraries.sh --lock-file  prints the lock file of their folder
#   scripts/windows-libraries.sh --hold FD    the same as without an argument, and
#       leaves a shared lock on that lock file through FD, the caller's descriptor
#       open on it: the folder is not deleted while the caller keeps FD open
#       (scripts/windows.sh does this)
#   scripts/windows-libraries.sh --clean      only deletes the folders that no run
#       has used for 30 days
set -eEuo pipefail
# A failure inside $(...) stops the script too.
shopt -s inherit_errexit
trap 'echo "windows-libraries.sh: failed: $BASH_COMMAND" >&2' ERR
cd "$(dirname "$0")/.."
ROOT=$PWD
. "$ROOT/scripts/apt-retry.sh"

CACHE=${CHIPTREK_CACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/chiptrek}/windows-libraries
TOOLCHAIN=$ROOT/cmake/windows/toolchain-x86_64-w64-mingw32.cmake

# A folder's "complete" marker is touched by every run that uses it: its time
# is the last use. Folders that no run has used for 30 days go, so that the
# cache holds what the checkouts still build with. A run holds a shared lock
# on the folder's lock file for as long as it uses the folder, and a build an
# exclusive one; the clean-up takes the exclusive lock without waiting, and
# looks at the marker's age again under it, since a run may have taken the
# folder, touched the marker and let go between find and flock. Lock files
# stay: one deleted while a run waits on it would leave that run holding a
# lock that the next run, opening a new file of that name, does not see.
clean_cache() {
  [ -d "$CACHE" ] || return 0
  find "$CACHE" -mindepth 2 -maxdepth 2 -name complete -mtime +30 -printf '%h\n' | while read -r old; do
    (
      flock -n 9 || exit 0 # in use, or being built
      if [ -n "$(find "$old/complete" -mtime +30 2>/dev/null || true)" ]; then rm -rf "$old"; fi
    ) 9>>"$old.lock"
  done
}

mode=${1:-}
case "$mode:$#" in
  :0 | --lock-file:1) ;;
  --hold:2) [[ "$2" =~ ^[0-9]+$ ]] || { echo "windows-libraries.sh: --hold takes a file descriptor's number, not '$2'" >&2; exit 2; } ;;
  --clean:1) clean_cache; exit 0 ;;
  *) echo "usage: scripts/windows-libraries.sh [--lock-file | --hold FD | --clean]" >&2; exit 2 ;;
esac

# The source packages, at the versions of the packages the Linux build uses.
mapfile -t SOURCES < <(dpkg-query -W -f='${source:Package}=${source:Version}\n' libsdl2-dev libimgui-dev libstb-dev)
if [ ${#SOURCES[@]} -ne 3 ]; then
  echo "windows-libraries.sh: libsdl2-dev, libimgui-dev and libstb-dev must be installed" >&2
  exit 1
fi

# The packages whose files go into the libraries or build them, besides the
# source packages: those that own what a build runs and reads (strace of a
# whole build, then dpkg -S). Left out: the compilers' -runtime package (their
# DLLs; everything is linked statically) and gcc-mingw-w64-base (documents
# only), which move with the compilers' versions anyway; the host's own
# libraries and tools that unpack and patch the sources.
BUILT_WITH=(
  # GoogleTest's sources, CLI11's headers
  googletest libcli11-dev
  # cc1, cc1plus, the drivers, libgcc, libstdc++ and its headers
  gcc-mingw-w64-x86-64-posix g++-mingw-w64-x86-64-posix
  # the CRT, winpthread, the import libraries, the Windows headers
  mingw-w64-x86-64-dev mingw-w64-common
  # as, ld, ar, ranlib
  binutils-mingw-w64-x86-64
  # CMake's modules set the flags and write the libraries' CMake files
  cmake cmake-data ninja-build
)

# "PACKAGE VERSION" of each; one that is not installed stops the script,
# rather than falling out of the key.
package_versions() {
  local p
  for p in "$@"; do
    if ! dpkg-query -W -f='${db:Status-Status}\n' "$p" 2>/dev/null | grep -qx installed; then
      echo "windows-libraries.sh: $p is not installed; the Windows libraries are built with it" >&2
      exit 1
    fi
  done
  dpkg-query -W -f='${Package} ${Version}\n' "$@"
}

# What the libraries are built from and with: the source packages, the
# packages above, this script and our build files. Any change gives them
# another folder in the cache.
libraries_key() {
  printf '%s\n' "${SOURCES[@]}"
  package_versions "${BUILT_WITH[@]}"
  cat "$ROOT/scripts/windows-libraries.sh" "$TOOLCHAIN" "$ROOT"/cmake/windows/*/* | sha256sum
}
KEY=$(libraries_key)
ENTRY=$CACHE/$(echo "$KEY" | sha256sum | cut -c 1-16)
PREFIX=$ENTRY/prefix
# Sources, apt lists and build trees: removed once the libraries are installed.
WORK=$ENTRY/work

JOBS=$(nproc)

# apt-get with its own sources list (deb-src lines for the Debian archives
# that the system's own entries name), lists and cache under WORK/apt.
private_apt() {
  local apt=$WORK/apt
  apt-get -o Dir::Etc::SourceList="$apt/sources.list" -o Dir::Etc::SourceParts="$apt/sources.list.d" \
    -o Dir::State::Lists="$apt/lists" -o Dir::Cache="$apt/cache" -o APT::Sandbox::User=root "$@"
}

# deb-src lines for the Debian archives among the system's apt sources. The
# system's package lists say which archive is Debian's (the origin in its
# Release file); with no lists there is nothing to go by.
debian_archives() {
  apt-get indextargets 'Created-By: Packages' 'Origin: Debian' \
    --format 'deb-src $(REPO_URI) $(RELEASE) $(COMPONENT)' | sort -u
}

fetch_sources() {
  local apt=$WORK/apt
  mkdir -p "$apt/lists/partial" "$apt/cache/archives/partial" "$apt/sources.list.d" "$WORK/src"
  debian_archives >"$apt/sources.list"
  if [ ! -s "$apt/sources.list" ]; then
    # A container image drops its package lists, and install-deps.sh only
    # refreshes them when it installs something.
    echo "windows-libraries.sh: no package lists name a Debian archive; refreshing them (apt-get update)" >&2
    apt_retry apt-get -o DPkg::Lock::Timeout=600 update -qq
    debian_archives >"$apt/sources.list"
  fi
  if [ ! -s "$apt/sources.list" ]; then
    echo "windows-libraries.sh: the system's apt sources name no Debian archive" >&2
    exit 1
  fi
  private_apt update -qq
  (cd "$WORK/src" && private_apt source -qq "${SOURCES[@]}")
}

# One folder per source package, found by its name.
source_dir() { find "$WORK/src" -maxdepth 1 -type d -name "$1-*" -print -quit; }

cmake_for_windows() {
  local source=$1 build=$2
  shift 2
  cmake -G Ninja -S "$source" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" \
    -DCHIPTREK_WINDOWS_PREFIX="$PREFIX" -DCMAKE_INSTALL_PREFIX="$PREFIX" "$@" >/dev/null
  cmake --build "$build" -j "$JOBS" >/dev/null
  cmake --install "$build" >/dev/null
}

build_libraries() {
  echo "windows-libraries.sh: building sin and tan, SDL2, Dear ImGui, stb and GoogleTest for Windows into $ENTRY" >&2
  rm -rf "$ENTRY"
  # First, so that every later link takes sin and tan from it.
  cmake_for_windows "$ROOT/cmake/windows/libm" "$WORK/build/libm" -DCMAKE_BUILD_TYPE=
  fetch_sources
  # Static SDL2: the program then needs no DLL beside it.
  cmake_for_windows "$(source_dir libsdl2)" "$WORK/build/sdl2" -DCMAKE_BUILD_TYPE=Release \
    -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
  # Debian builds ImGui with its assertions on (no NDEBUG), and so do we.
  cmake_for_windows "$ROOT/cmake/windows/imgui" "$WORK/build/imgui" -DCMAKE_BUILD_TYPE= \
    -DCMAKE_C_FLAGS=-O2 -DCMAKE_CXX_FLAGS=-O2 \
    -DIMGUI_SOURCE_DIR="$(source_dir imgui)" -DSTB_SOURCE_DIR="$(source_dir libstb)"
  cmake_for_windows /usr/src/googletest "$WORK/build/googletest" -DCMAKE_BUILD_TYPE=Release
  # CLI11 is headers only: its Debian package's files, where find_package looks.
  mkdir -p "$PREFIX/include" "$PREFIX/share/cmake"
  cp -r /usr/include/CLI "$PREFIX/include/"
  cp -r /usr/share/cmake/CLI11 "$PREFIX/share/cmake/"
  rm -rf "$WORK"
  echo "$KEY" >"$ENTRY/key"
  # Last: a folder without it is a build that did not finish, and is redone.
  touch "$ENTRY/complete"
}

# The installed files name their prefix, so they are built where they stay.
# Many runs use one folder at once, each with a shared lock on its lock file;
# a build takes the exclusive lock, so that a second run that wants the same
# libraries waits for the first instead of building them beside it (one that
# wants other versions builds those at the same time), and the clean-up of
# another run cannot delete the folder in use.
#
# The hand-over to a caller that uses the libraries after this script has
# ended: flock locks belong to the open file description, not the process.
# With --hold, the lock is taken through the caller's descriptor, which this
# script inherited, so it stays with the caller when this script ends, and
# the caller holds it from before the folder is checked until it closes the
# descriptor or ends: no moment in between is unlocked.
mkdir -p "$CACHE"
if [ "$mode" = --lock-file ]; then
  echo "$ENTRY.lock"
  exit 0
fi
if [ "$mode" = --hold ]; then
  lock=$2
  # Another lock file if what the libraries are built from has changed since
  # the caller asked for it.
  if ! [ "/proc/self/fd/$lock" -ef "$ENTRY.lock" ]; then
    echo "windows-libraries.sh: descriptor $lock is not open on $ENTRY.lock; have packages changed since --lock-file?" >&2
    exit 1
  fi
else
  exec {lock}>>"$ENTRY.lock"
fi

take_lock() { # -s or -x
  if ! flock -n "$1" "$lock"; then
    echo "windows-libraries.sh: waiting for another run that builds or deletes $ENTRY" >&2
    flock "$1" "$lock"
  fi
}

take_lock -s
if [ -e "$ENTRY/complete" ]; then
  echo "windows-libraries.sh: reusing the Windows libraries in $ENTRY" >&2
  touch "$ENTRY/complete"
else
  # flock changes a lock by dropping it and taking the other kind, so another
  # run may come in between, both ways: whoever builds, builds under the
  # exclusive lock, and the marker is new (younger than any clean-up's 30
  # days) before the lock goes back to shared.
  take_lock -x
  if [ -e "$ENTRY/complete" ]; then
    echo "windows-libraries.sh: reusing the Windows libraries in $ENTRY" >&2
  else
    build_libraries >&2
  fi
  touch "$ENTRY/complete"
  flock -s "$lock"
fi

clean_cache
echo "$PREFIX"
