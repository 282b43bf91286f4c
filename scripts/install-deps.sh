#!/usr/bin/env bash
# Installs every Debian package that chiptrek, its tests and its benchmarks need,
# and the packages named as arguments. Idempotent; waits for another apt/dpkg
# process instead of failing.
# Usage: scripts/install-deps.sh [PACKAGE...]
set -euo pipefail

PACKAGES=(
  # build
  cmake g++ make pkgconf
  # program
  libsdl2-dev libimgui-dev libcli11-dev fonts-noto-core
  # tests and benchmarks
  libgtest-dev libbenchmark-dev clang libclang-rt-14-dev rapidjson-dev
  # headless GUI and audio tests
  xvfb xauth xdotool imagemagick sox libx11-dev
  "$@"
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

. "$(dirname "$0")/apt-retry.sh"

# The package lists may be empty (a container image drops them): refreshed
# before every install.
apt_retry apt-get -o DPkg::Lock::Timeout=600 update -qq
apt_retry apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends "${missing[@]}"
