#!/usr/bin/env bash
# The layer rule, read from the sources: a file of src/sid, src/engine or
# src/project includes the C++ standard library and, by their folder names,
# its own layer and the layers below it; nothing else. The build's include
# paths already refuse a higher layer's header named by its folder; this also
# catches a relative include ("../app/...") and any header of a platform or a
# library (SDL, Dear ImGui, OpenGL, windows.h, POSIX headers such as
# unistd.h), which the compiler would find on the system's paths. Prints one
# line per violation and fails if there is any.
# Usage: scripts/check-layers.sh [SOURCE_DIR]   (default: the checkout's src)
set -euo pipefail
SRC=${1:-"$(dirname "$0")/../src"}

# What each layer may include from the project, by folder.
declare -A ALLOWED=(
  [sid]="sid"
  [engine]="sid engine"
  [project]="sid engine project platform/files"
)

# The headers of the C++20 standard library.
STANDARD=" algorithm any array atomic barrier bit bitset cassert cctype cerrno cfenv cfloat charconv
  chrono cinttypes climits clocale cmath codecvt compare complex concepts condition_variable
  coroutine csetjmp csignal cstdarg cstddef cstdint cstdio cstdlib cstring ctime cuchar cwchar
  cwctype deque exception execution filesystem format forward_list fstream functional future
  initializer_list iomanip ios iosfwd iostream istream iterator latch limits list locale map memory
  memory_resource mutex new numbers numeric optional ostream queue random ranges ratio regex
  scoped_allocator semaphore set shared_mutex source_location span sstream stack stdexcept
  stop_token streambuf string string_view syncstream system_error thread tuple type_traits
  typeindex typeinfo unordered_map unordered_set utility valarray variant vector version "
STANDARD=" $(echo $STANDARD) "

failed=0
report() {
  echo "$1"
  failed=1
}

for layer in sid engine project; do
  [ -d "$SRC/$layer" ] || continue
  # Each include directive as "file:line:directive".
  while IFS=: read -r file line directive; do
    where="src/${file#"$SRC"/}:$line"
    if [[ $directive =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\<([^>]*)\> ]]; then
      header=${BASH_REMATCH[1]}
      [[ $STANDARD == *" $header "* ]] || report "$where: <$header> is not a C++ standard library header"
    elif [[ $directive =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\"([^\"]*)\" ]]; then
      header=${BASH_REMATCH[1]}
      ok=0
      if [[ $header != *..* ]]; then
        for folder in ${ALLOWED[$layer]}; do
          if [[ $header == "$folder"/* ]]; then ok=1; fi
        done
      fi
      [ "$ok" = 1 ] || report "$where: \"$header\" is not a header of ${ALLOWED[$layer]// /, } named by its folder"
    else
      report "$where: an include that names no header: $directive"
    fi
  done < <(grep -rnE --include='*.h' --include='*.cpp' --include='*.hpp' --include='*.inc' \
    '^[[:space:]]*#[[:space:]]*include' "$SRC/$layer" | sort -t: -k1,1 -k2,2n || true)
done
exit "$failed"
