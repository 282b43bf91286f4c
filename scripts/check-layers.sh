#!/usr/bin/env bash
# The layer rule, judged by the files the compiler opens. Each source of
# src/sid, src/engine, src/project and src/platform is run through the
# preprocessor (-E -dI) with the command the build gives it, read from the
# build's compile_commands.json, so that an include is judged by the file it
# opens however it is spelt: digraphs, comments, line splices, macros,
# "folder/../", any file name. What a project file of those folders opens
# directly must be, by the folder of the file opened (its real path: the
# build's include directories are links under build/headers/)
#   - in src/sid:            sid
#   - in src/engine:         sid, engine
#   - in src/project:        sid, engine, project, platform/files
#   - in src/platform/files: platform/files, or any system header
#   - in src/platform/sdl:   sid, engine, platform/sdl, or any system header
# or else a header of the C++ standard library: a file in the compiler's C++
# include directories, those its C++ search path has and its C search path
# lacks (/usr/include/c++/12, not /usr/include: so not <unistd.h>, <stdint.h>
# or SDL). A system header is one the compiler found on a system include path
# (-isystem, its own directories). What a header outside src/ opens is not
# judged, nor is src/app. A header the compiler cannot find, and any other
# preprocessor error, is a violation.
#
# An include of a file that an include guard or #pragma once already covers
# opens nothing, so the compiler does not name the file (<stdint.h> after
# <cstdint>): the check looks the name up itself, in the search path the
# compiler printed (-v) and in its order, and judges what it finds, which must
# be a file the compiler opened before in that source. Where that fails (an
# #include_next; GCC skipping a #pragma once file whose content equals one it
# opened), the include is reported as one it cannot tell.
#
# Only what the build compiles is preprocessed. Sources missing from
# compile_commands.json are not checked: on Linux, the Windows-only sources of
# src/platform/files (files_windows.cpp, file_lock_windows.cpp,
# extended_path.cpp, utf16.cpp), and the Windows build does not run the check.
# A file of src/sid, src/engine or src/project that no source opens (a header
# only tests use) is preprocessed alone with the command of a source of its
# folder: those layers have no platform's header, so it must preprocess
# anywhere. Any other file left out is named on stderr.
#
# Prints one line per violation, "src/<file>:<line>: ...", the line being the
# one where the include directive starts, and fails (status 1) if there is
# any; status 2 if it cannot check. Runs $(nproc) preprocessors at once
# (CHECK_LAYERS_JOBS to change it).
# Usage: scripts/check-layers.sh COMPILE_COMMANDS_JSON [SOURCE_DIR]
#   SOURCE_DIR defaults to the checkout's src.
set -euo pipefail
shopt -s nullglob
# The compiler's messages are read: in English.
export LC_ALL=C

if [ $# -lt 1 ] || [ $# -gt 2 ]; then
  echo "Usage: $0 COMPILE_COMMANDS_JSON [SOURCE_DIR]" >&2
  exit 2
fi
die() {
  echo "$0: $*" >&2
  exit 2
}
CCJSON=$1
[ -f "$CCJSON" ] || die "no $CCJSON"
SRC=$(realpath -e -- "${2:-$(dirname "$0")/../src}")

# What a project file of each layer may open from the project.
declare -A ALLOWED=(
  [sid]="sid"
  [engine]="sid engine"
  [project]="sid engine project platform/files"
  [platform/files]="platform/files"
  [platform/sdl]="sid engine platform/sdl"
)
# The platform layers may open any system header as well.
declare -A SYSTEM_OK=([platform/files]=1 [platform/sdl]=1)
# Layers without a platform's header: a file of theirs that no source opens is
# preprocessed alone.
declare -A ALONE=([sid]=1 [engine]=1 [project]=1)

JOBS=${CHECK_LAYERS_JOBS:-$(nproc)}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# Sets LAYER to the layer of a real path under src/ ("" for none).
layer_of() {
  local rel=${1#"$SRC"/}
  case $rel in
    platform/*/*) rel=${rel#platform/}; LAYER=platform/${rel%%/*} ;;
    */*) LAYER=${rel%%/*} ;;
    *) LAYER= ;;
  esac
}

# compile_commands.json as CMake writes it, one key per line; each entry
# becomes "directory<US>command<US>file". Anything else stops the check
# rather than leaving sources out.
read_compile_commands() {
  awk '
    function unescape(s,   out, i, c) {
      out = ""
      for (i = 1; i <= length(s); i++) {
        c = substr(s, i, 1)
        if (c == "\\") {
          c = substr(s, ++i, 1)
          if (c != "\"" && c != "\\" && c != "/") bad = "an escape \\" c
        }
        out = out c
      }
      return out
    }
    /^[ \t]*[\[\]{][ \t]*$/ { next }
    /^[ \t]*"[a-z]+"[ \t]*:[ \t]*".*"[ \t]*,?[ \t]*$/ {
      key = $0; sub(/^[ \t]*"/, "", key); sub(/".*/, "", key)
      value = $0; sub(/^[ \t]*"[a-z]+"[ \t]*:[ \t]*"/, "", value); sub(/"[ \t]*,?[ \t]*$/, "", value)
      entry[key] = unescape(value)
      next
    }
    /^[ \t]*},?[ \t]*$/ {
      if (!("directory" in entry) || !("command" in entry) || !("file" in entry)) bad = "an entry without directory, command or file"
      printf "%s\037%s\037%s\n", entry["directory"], entry["command"], entry["file"]
      delete entry
      next
    }
    { bad = "line " NR }
    END { if (bad != "") { print "unreadable: " bad > "/dev/stderr"; exit 1 } }
  ' "$CCJSON"
}

read_compile_commands >"$tmp/entries" || die "cannot read $CCJSON"
E_DIR=() E_CMD=() E_FILE=()
while IFS=$'\037' read -r dir cmd file; do
  E_DIR+=("$dir") E_CMD+=("$cmd") E_FILE+=("$file")
done <"$tmp/entries"

# The entries of the judged layers, by the real path of their source.
mapfile -t E_REAL < <(for i in "${!E_FILE[@]}"; do
  case ${E_FILE[$i]} in /*) echo "${E_FILE[$i]}" ;; *) echo "${E_DIR[$i]}/${E_FILE[$i]}" ;; esac
done | xargs -r -d '\n' realpath -m --)
checked=()
declare -A LAYER_ENTRY=()
for i in "${!E_REAL[@]}"; do
  [[ ${E_REAL[$i]} == "$SRC"/* ]] || continue
  layer_of "${E_REAL[$i]}"
  [ -n "${ALLOWED[$LAYER]:-}" ] || continue
  checked+=("$i")
  : "${LAYER_ENTRY[$LAYER]:=$i}"
done
[ ${#checked[@]} -gt 0 ] || die "$CCJSON compiles no source of src/sid, src/engine, src/project or src/platform"

# The compiler's C++ include directories, by compiler: those its C++ search
# path has and its C search path lacks.
search_path() {
  "$1" -x "$2" -E -v - </dev/null 2>&1 >/dev/null | awk '
    /^#include <\.\.\.> search starts here:/ { on = 1; next }
    /^End of search list\./ { on = 0 }
    on { sub(/^ /, ""); sub(/ \(framework directory\)$/, ""); print }'
}
declare -A STD_DIRS=()
for i in "${checked[@]}"; do
  set -f
  eval "args=(${E_CMD[$i]})"
  set +f
  cc=${args[0]}
  [ -z "${STD_DIRS[$cc]:-}" ] || continue
  STD_DIRS[$cc]=$(cd "${E_DIR[$i]}" &&
    comm -23 <(search_path "$cc" c++ | sort) <(search_path "$cc" c | sort) | xargs -r -d '\n' realpath -e --) ||
    die "cannot ask $cc for its include directories"
  [ -n "${STD_DIRS[$cc]}" ] || die "$cc names no C++ include directory"
done

# The preprocessor's output (-E -dI) as records on stdout: "O includer line
# directive opened" for each include that opened a file, "S includer line
# directive" for one that opened none; and in the file PATHS each file
# entered, the main file first, with 1 if it is a system header (found on a
# system include path). Line markers give the line of each output line; -dI
# prints each directive on the line where it starts, followed by the marker
# of the file it enters, if any.
# shellcheck disable=SC2016 # awk's own fields, not the shell's
PASS1='
BEGIN { OFS = "\t" }
function flush() { if (pending) { print "S", pinc, pline, ptext; pending = 0 } }
/^# [0-9]+ "/ {
  rest = substr($0, 3)
  n = rest; sub(/ .*/, "", n)
  sub(/^[0-9]+ "/, "", rest)
  match(rest, /"[^"]*$/)
  path = substr(rest, 1, RSTART - 1)
  fl = " " substr(rest, RSTART + 1) " "
  if (!(path in entered) && (nfiles == 0 || index(fl, " 1 "))) {
    entered[path] = 1; nfiles++
    print path "\t" (index(fl, " 3 ") ? 1 : 0) > PATHS
  }
  if (index(fl, " 1 ")) {
    if (pending) { print "O", pinc, pline, ptext, path; pending = 0 }
  } else if (index(fl, " 2 ")) {
    flush()
  }
  cur = path; ln = n + 0
  next
}
{
  flush()
  if ($0 ~ /^#(include|include_next|import) /) {
    ptext = $0; sub(/^#[a-z_]+ /, "", ptext); sub(/ \/\*.*\*\/$/, "", ptext)
    pending = 1; pinc = cur; pline = ln
  }
  ln++
}
END { flush() }'

# Judges one direct open: includer (real path), line, directive, opened (real
# path), 1 if it is a system header, the compiler.
judge() {
  local from inc=${1#"$SRC"/}
  layer_of "$1"
  from=$LAYER
  [ -n "${ALLOWED[$from]:-}" ] || return 0
  if [[ $4 == "$SRC"/* ]]; then
    layer_of "$4"
    if [ -n "$LAYER" ] && [[ " ${ALLOWED[$from]} " == *" $LAYER "* ]]; then return 0; fi
    echo "src/$inc:$2: $3 opens src/${4#"$SRC"/}, not a header of ${ALLOWED[$from]// /, }"
    return 0
  fi
  local dir IFS=$'\n'
  for dir in ${STD_DIRS[$6]}; do
    [[ $4 != "$dir"/* ]] || return 0
  done
  if [ -n "${SYSTEM_OK[$from]:-}" ]; then
    [ "$5" = 1 ] || echo "src/$inc:$2: $3 is neither a header of ${ALLOWED[$from]// /, } nor a system header"
  else
    echo "src/$inc:$2: $3 is not a header of the C++ standard library"
  fi
}

# Preprocesses one file with the command of entry $1 and judges what it opens:
# $2 the file (real path), $3 "alone" to preprocess a header by itself, $4 the
# prefix of its result files (.v violations, .seen project files, .done).
# Few processes: starting one costs more than most of the work.
check_one() {
  local i=$1 target=$2 alone=$3 out=$4
  local name=src/${target#"$SRC"/}
  cd "${E_DIR[$i]}"
  local -a args flags=()
  # The command is shell text, as the build runs it; no globbing of its words.
  set -f
  eval "args=(${E_CMD[$i]})"
  set +f
  local cc=${args[0]} a skip=0 found=0
  for a in "${args[@]:1}"; do
    if [ "$skip" = 1 ]; then skip=0; continue; fi
    case $a in
      -o | -MF | -MT | -MQ) skip=1 ;;
      -o* | -c | -MD | -MMD | -MP) ;;
      *)
        if [ "$found" = 0 ] && [ "$a" = "${E_FILE[$i]}" ]; then found=1; else flags+=("$a"); fi ;;
    esac
  done
  if [ "$found" = 0 ]; then
    echo "$name: its compile command does not name it" >"$out.v"
    : >"$out.done"
    return
  fi
  local -a main=("${E_FILE[$i]}")
  # -include: a header as the main file would warn about its #pragma once.
  if [ "$alone" = alone ]; then main=(-include "$target" -x c++ /dev/null); fi

  local -a status
  set +e
  "$cc" "${flags[@]}" -E -dI -v "${main[@]}" 2>"$out.err" | awk -v PATHS="$out.paths" "$PASS1" >"$out.rec"
  status=("${PIPESTATUS[@]}")
  set -e
  [ "${status[1]}" = 0 ] || return 1

  # The real path of each file entered, through one realpath.
  local -a paths=() sys=() reals=()
  local seen real line
  while IFS=$'\t' read -r seen a; do
    paths+=("$seen") sys+=("$a")
  done <"$out.paths"
  [ ${#paths[@]} = 0 ] || realpath -m -- "${paths[@]}" >"$out.real"
  [ ${#paths[@]} = 0 ] || mapfile -t reals <"$out.real"
  local -A REAL=() SYS=() OPENED=() ERRAT=()
  for a in "${!paths[@]}"; do
    real=${reals[$a]}
    REAL[${paths[$a]}]=$real OPENED[$real]=1
    [ "${sys[$a]}" = 0 ] || SYS[$real]=1
    [[ $real != "$SRC"/* ]] || echo "$real"
  done >"$out.seen"

  {
    # The compiler's errors (a header it cannot find is one) and the search
    # path it printed (-v).
    local -a quote=() bracket=()
    local errors=0 list=
    while IFS= read -r line; do
      case $line in
        '#include "..." search starts here:') list=quote; continue ;;
        '#include <...> search starts here:') list=bracket; continue ;;
        'End of search list.') list=; continue ;;
      esac
      if [ -n "$list" ] && [[ $line == " "* ]]; then
        line=${line# }
        if [ "$list" = quote ]; then quote+=("$line"); else bracket+=("$line"); fi
      elif [[ $line =~ ^(.+):([0-9]+):[0-9]+:\ (fatal\ )?error:\ (.*)$ ]] ||
        [[ $line =~ ^(.+):([0-9]+):\ (fatal\ )?error:\ (.*)$ ]]; then
        real=${REAL[${BASH_REMATCH[1]}]:-$(realpath -m -- "${BASH_REMATCH[1]}")}
        ERRAT[$real:${BASH_REMATCH[2]}]=1
        if [[ $real == "$SRC"/* ]]; then
          echo "src/${real#"$SRC"/}:${BASH_REMATCH[2]}: the compiler: ${BASH_REMATCH[4]}"
        else
          echo "$name: the compiler: $real:${BASH_REMATCH[2]}: ${BASH_REMATCH[4]}"
        fi
        errors=1
      elif [[ $line =~ ^[^\ ]+:\ (fatal\ )?error:\ (.*)$ ]]; then
        echo "$name: the compiler: ${BASH_REMATCH[2]}"
        errors=1
      fi
    done <"$out.err"
    [ "${status[0]}" = 0 ] || [ "$errors" = 1 ] || echo "$name: the preprocessor stopped with status ${status[0]}"

    # Each include of a project file.
    local kind includer lineno text opened dir cand
    local -a dirs
    while IFS=$'\t' read -r kind includer lineno text opened; do
      real=${REAL[$includer]}
      [[ $real == "$SRC"/* ]] || continue
      if [ "$kind" = O ]; then
        judge "$real" "$lineno" "$text" "${REAL[$opened]}" "${SYS[${REAL[$opened]}]:-0}" "$cc"
        continue
      fi
      [ -z "${ERRAT[$real:$lineno]:-}" ] || continue
      # Skipped: the first file of that name on the search path, as the
      # compiler looks it up, which must be one it opened before.
      dirs=("${bracket[@]}")
      if [[ $text == \"* ]]; then
        dir=.
        [[ $includer != */* ]] || dir=${includer%/*}
        dirs=("$dir" "${quote[@]}" "${bracket[@]}")
      fi
      a=${text:1:${#text}-2}
      cand=
      if [[ $a == /* ]]; then
        [ ! -f "$a" ] || cand=$a
      else
        for dir in "${dirs[@]}"; do
          if [ -f "$dir/$a" ]; then cand=$dir/$a; break; fi
        done
      fi
      [ -z "$cand" ] || cand=${REAL[$cand]:-$(realpath -m -- "$cand")}
      if [ -n "$cand" ] && [ -n "${OPENED[$cand]:-}" ]; then
        judge "$real" "$lineno" "$text" "$cand" "${SYS[$cand]:-0}" "$cc"
      else
        echo "src/${real#"$SRC"/}:$lineno: $text opened no file, and the check cannot tell which one the compiler skipped"
      fi
    done <"$out.rec"
  } >"$out.v"
  : >"$out.done"
}

# Runs check_one on "entry<TAB>file<TAB>alone|source" lines, $(nproc) at once.
run_jobs() {
  local phase=$1 n=0 k=0 i target alone
  while IFS=$'\t' read -r i target alone; do
    if [ "$n" -ge "$JOBS" ]; then
      wait -n || true
      n=$((n - 1))
    fi
    printf "%s\t%s\n" "$tmp/$phase.$k" "src/${target#"$SRC"/}" >>"$tmp/started"
    (check_one "$i" "$target" "$alone" "$tmp/$phase.$k") &
    k=$((k + 1)) n=$((n + 1))
  done
  wait
}

run_jobs sources < <(for i in "${checked[@]}"; do printf '%s\t%s\tsource\n' "$i" "${E_REAL[$i]}"; done)

# The files of the judged layers that no source opened.
cat "$tmp"/sources.*.seen | sort -u >"$tmp/seen"
unchecked=()
alone=()
while IFS= read -r file; do
  layer_of "$file"
  if [ -n "${ALONE[$LAYER]:-}" ] && [ -n "${LAYER_ENTRY[$LAYER]:-}" ]; then
    alone+=("${LAYER_ENTRY[$LAYER]}"$'\t'"$file"$'\talone')
  else
    unchecked+=("src/${file#"$SRC"/}")
  fi
done < <(for layer in "${!ALLOWED[@]}"; do
  [ ! -d "$SRC/$layer" ] || find "$SRC/$layer" -type f ! -name CMakeLists.txt
done | xargs -r -d '\n' realpath -e -- | sort -u | comm -23 - "$tmp/seen")
if [ ${#alone[@]} -gt 0 ]; then
  run_jobs alone < <(printf '%s\n' "${alone[@]}")
fi
if [ ${#unchecked[@]} -gt 0 ]; then
  echo "Not compiled by this build, so not checked: ${unchecked[*]}" >&2
fi

# A check that did not finish fails like a violation.
while IFS=$'\t' read -r prefix name; do
  [ -f "$prefix.done" ] || echo "$name: the check stopped early"
done <"$tmp/started" >"$tmp/unfinished"

cat "$tmp"/*.v "$tmp/unfinished" | sort -u | sort -t: -k1,1 -k2,2n >"$tmp/violations"
cat "$tmp/violations"
[ ! -s "$tmp/violations" ] || exit 1
