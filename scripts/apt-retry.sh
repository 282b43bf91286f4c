# shellcheck shell=bash
# Sourced by scripts/install-deps.sh and scripts/windows-libraries.sh.
#
# apt_retry COMMAND...: runs an apt command as root (with sudo when not run
# as root), non-interactively. Another apt run may hold the dpkg lock or the
# lists' lock: it waits for that one (up to 10 minutes) instead of failing.
apt_retry() {
  local sudo="" tries=0
  if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
  until $sudo env DEBIAN_FRONTEND=noninteractive "$@"; do
    tries=$((tries + 1))
    if [ $tries -ge 60 ]; then echo "apt failed repeatedly: $*" >&2; return 1; fi
    echo "apt busy or failed, retrying in 10 s ($tries)" >&2
    sleep 10
  done
}
