#!/usr/bin/env bash
# The Windows libraries' cache (scripts/windows-libraries.sh), on a cache of
# its own whose folders are made here, not built. The clean-up: a folder that
# no run has used for more than 30 days goes, unless a run holds its lock or
# has used it since the clean-up looked; one used lately or never finished
# stays. The key names each package the libraries are built from or with.
# The shared lock that --hold takes through the caller's descriptor stays
# with the caller after the script has ended, keeping the folder until the
# caller lets go. dpkg-query is a stand-in here, so that no MinGW-w64
# packages are needed.
# Usage: tests/scripts/windows-cache-test.sh LIBRARIES_SCRIPT
set -uo pipefail
script=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export CHIPTREK_CACHE_DIR=$tmp/cache
cache=$CHIPTREK_CACHE_DIR/windows-libraries

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# A finished folder whose last use was AGE ago.
entry() {
  mkdir -p "$cache/$1/prefix/lib"
  touch "$cache/$1/prefix/lib/libSDL2.a" "$cache/$1/key"
  touch -d "$2" "$cache/$1/complete"
}

# ------------------------------------------------------------- --clean

entry in-use '40 days ago'
entry being-rebuilt '40 days ago'
entry unused '40 days ago'
entry recent '20 days ago'
# A build under way or broken off: no marker yet.
mkdir -p "$cache/unfinished/work"
touch -d '40 days ago' "$cache/unfinished/work" "$cache/unfinished"

exec {in_use}>>"$cache/in-use.lock"
flock -s "$in_use"
exec {rebuilding}>>"$cache/being-rebuilt.lock"
flock -x "$rebuilding"

"$script" --clean || fail "--clean ended with status $?"
[ -e "$cache/in-use/complete" ] || fail "a folder in use (shared lock held) was deleted"
[ -e "$cache/being-rebuilt/complete" ] || fail "a folder being built (exclusive lock held) was deleted"
[ ! -e "$cache/unused" ] || fail "a folder unused for 40 days, its lock free, was not deleted"
[ -e "$cache/recent/complete" ] || fail "a folder used 20 days ago was deleted"
[ -d "$cache/unfinished/work" ] || fail "an unfinished folder was deleted"

# Let go, the folders go at the next clean-up.
exec {in_use}>&- {rebuilding}>&-
"$script" --clean || fail "--clean ended with status $?"
[ ! -e "$cache/in-use" ] || fail "a folder unused for 40 days stays once its lock is let go"
[ ! -e "$cache/being-rebuilt" ] || fail "a folder unused for 40 days stays once its build lock is let go"

# A run that takes a folder, uses it and lets go between the clean-up's find
# and its flock: a stand-in for flock that marks the folder as used first.
real_flock=$(command -v flock)
mkdir "$tmp/racing"
cat >"$tmp/racing/flock" <<EOF
#!/usr/bin/env bash
if [ "\$*" = "-n 9" ]; then
  lock=\$(readlink /proc/\$\$/fd/9)
  touch "\${lock%.lock}/complete"
fi
exec $real_flock "\$@"
EOF
chmod +x "$tmp/racing/flock"
entry raced '40 days ago'
PATH=$tmp/racing:$PATH "$script" --clean || fail "--clean ended with status $?"
[ -e "$cache/raced/complete" ] || fail "a folder used between the clean-up's find and its lock was deleted"

# ------------------------------------------------------------- the key

# dpkg-query -W -f=FORMAT PACKAGE...: each package installed, at version 1,
# unless $tmp/versions says otherwise ("PACKAGE VERSION", "-" for not
# installed).
mkdir "$tmp/bin"
touch "$tmp/versions"
cat >"$tmp/bin/dpkg-query" <<EOF
#!/usr/bin/env bash
versions=$tmp/versions
EOF
cat >>"$tmp/bin/dpkg-query" <<'EOF'
format=""
packages=()
for a in "$@"; do
  case $a in
    -W) ;;
    -f=*) format=${a#-f=} ;;
    *) packages+=("$a") ;;
  esac
done
status=0
for p in "${packages[@]}"; do
  version=$(awk -v p="$p" '$1 == p { print $2 }' "$versions")
  if [ "$version" = - ]; then
    echo "dpkg-query: no packages found matching $p" >&2
    status=1
    continue
  fi
  line=${format//'${Package}'/$p}
  line=${line//'${source:Package}'/$p}
  line=${line//'${Version}'/${version:-1}}
  line=${line//'${source:Version}'/${version:-1}}
  line=${line//'${db:Status-Status}'/installed}
  printf "$line"
done
exit $status
EOF
chmod +x "$tmp/bin/dpkg-query"
export PATH=$tmp/bin:$PATH

# Every package whose files go into the libraries or build them: another
# version gives another folder, and without it there is no key.
key_lock=$("$script" --lock-file) || fail "--lock-file ended with status $?"
for p in libsdl2-dev libimgui-dev libstb-dev googletest libcli11-dev \
  gcc-mingw-w64-x86-64-posix g++-mingw-w64-x86-64-posix mingw-w64-x86-64-dev mingw-w64-common \
  binutils-mingw-w64-x86-64 cmake cmake-data ninja-build; do
  echo "$p 2" >"$tmp/versions"
  other=$("$script" --lock-file) || fail "--lock-file ended with status $? with $p at version 2"
  [ "$other" != "$key_lock" ] || fail "$p's version is not part of the key"
  echo "$p -" >"$tmp/versions"
  if "$script" --lock-file >/dev/null 2>&1; then fail "a key was made without $p installed"; fi
done
: >"$tmp/versions"

# ------------------------------------------------------------- --hold

lock_file=$("$script" --lock-file) || fail "--lock-file ended with status $?"
held=${lock_file%.lock}
# Built already: --hold only checks, touches and locks it.
entry "${held##*/}" '1 hour ago'

exec {wrong}>>"$tmp/another.lock"
if "$script" --hold "$wrong" >/dev/null 2>&1; then
  fail "--hold took a descriptor open on another file than $lock_file"
fi
exec {wrong}>&-

exec {caller}>>"$lock_file"
prefix=$("$script" --hold "$caller") || fail "--hold ended with status $?"
[ "$prefix" = "$held/prefix" ] || fail "--hold printed '$prefix', not $held/prefix"
[ -n "$(find "$held/complete" -mmin -5)" ] || fail "--hold did not mark the folder as used now"

# The script has ended; the caller holds its lock, as a shared one.
flock -n -s "$lock_file" true || fail "the lock that --hold left is not shared"
if flock -n -x "$lock_file" true; then fail "the lock that --hold took did not outlast the script"; fi
touch -d '40 days ago' "$held/complete"
"$script" --clean || fail "--clean ended with status $?"
[ -e "$held/complete" ] || fail "a folder held through --hold was deleted"

exec {caller}>&-
"$script" --clean || fail "--clean ended with status $?"
[ ! -e "$held" ] || fail "a folder unused for 40 days stays once its caller let go"

[ "$failures" -eq 0 ]
