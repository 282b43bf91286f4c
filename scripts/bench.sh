#!/usr/bin/env bash
# Builds the benchmarks in Release (in build-release), runs every one of
# them, and prints each stated goal with the figure measured here and its
# ratio to the goal (at most 1 when the goal is met). The goals are set here,
# and only here; the benchmark sources point to them.
# Usage: scripts/bench.sh [google benchmark options...]
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=build-release

./scripts/install-deps.sh
./scripts/build.sh "$BUILD_DIR" -DCMAKE_BUILD_TYPE=Release --target chiptrek_benchmarks

# Every result as one line: name, real time in ms, then name=value for each
# counter.
RESULTS=$(mktemp)
trap 'rm -f "$RESULTS"' EXIT
for bench in "$BUILD_DIR"/bench/*_bench; do
  echo "running $(basename "$bench")" >&2
  "$bench" --benchmark_format=csv "$@" 2>/dev/null | awk -F, '
    NR == 1 { for (i = 1; i <= NF; ++i) { gsub(/"/, "", $i); column[i] = $i }; next }
    {
      gsub(/"/, "")
      scale = $5 == "ns" ? 1e-6 : $5 == "us" ? 1e-3 : $5 == "s" ? 1e3 : 1
      line = $1 " " $3 * scale
      for (i = 11; i <= NF; ++i) if ($i != "") line = line " " column[i] "=" $i
      print line
    }' >>"$RESULTS"
done

# The real time of a benchmark in ms, or one of its counters.
time_of() { awk -v n="$1" '$1 == n { print $2 }' "$RESULTS"; }
counter_of() { awk -v n="$1" -v c="$2" '$1 == n { for (i = 3; i <= NF; ++i) if (index($i, c "=") == 1) print substr($i, length(c) + 2) }' "$RESULTS"; }
quotient() { awk -v a="$1" -v b="$2" 'BEGIN { print a / b }'; }

met=0
goals=0
# goal DESCRIPTION FIGURE LIMIT UNIT: the figure must be at most the limit.
goal() {
  local ratio verdict
  goals=$((goals + 1))
  if [ -z "$2" ]; then
    printf '%-58s %12s\n' "$1" "not measured"
    return
  fi
  ratio=$(quotient "$2" "$3")
  if awk -v r="$ratio" 'BEGIN { exit !(r <= 1) }'; then verdict=met; met=$((met + 1)); else verdict=MISSED; fi
  printf '%-58s %10.3f %-3s  goal <= %-6s ratio %6.3f  %s\n' "$1" "$2" "$4" "$3" "$ratio" "$verdict"
}

echo
goal "export of a whole song / its bare instrument ticks" \
  "$(quotient "$(time_of BM_ExportWholeSong)" "$(time_of BM_BareInstrumentTicks)")" 1.5 x
goal "GUI pass" "$(time_of BM_BuildGuiPass)" 1 ms
goal "shortening a 100,000-character message, once" "$(time_of BM_FitLongMessageOnce)" 1 ms
goal "GUI pass showing that message" "$(time_of BM_BuildGuiPassShowingALongMessage)" 1 ms
goal "0.2 s block, fast sampling, in % of its duration" "$(counter_of BM_RenderBlock/resampling:0 pct_of_block)" 1 %
for method in 1:interpolate 2:resample 3:resample_fast; do
  goal "0.2 s block, ${method#*:}, in % of its duration" \
    "$(counter_of "BM_RenderBlock/resampling:${method%%:*}" pct_of_block)" 5 %
done
# At least 250 times real time: at most 4 ms for each second of the chip.
for row in model:0 model:1 model:0/waves:1 model:1/waves:1; do
  speed=$(counter_of "BM_SidClock/method:0/$row" x_realtime)
  goal "1 s of the chip, fast method, ${row//\// }" "${speed:+$(quotient 1000 "$speed")}" 4 ms
done
goal "instrument preview" "$(time_of BM_RenderPreview)" 15 ms
goal "project save" "$(time_of BM_SaveProject)" 10 ms
goal "project load" "$(time_of BM_LoadProject)" 10 ms
for file in instruments track; do
  goal "reading $file.json from memory / RapidJSON's parse" \
    "$(quotient "$(time_of "BM_Read/$file")" "$(time_of "BM_RapidJson/$file")")" 2 x
done
goal "reading instruments.json from its file / RapidJSON's parse" \
  "$(quotient "$(time_of BM_ReadInstrumentsFile)" "$(time_of BM_RapidJsonInstrumentsFile)")" 2 x

echo
echo "Figures without a stated goal:"
awk '$1 ~ /^BM_(SidClock|InstrumentTick)/ {
  extra = ""; for (i = 3; i <= NF; ++i) extra = extra " " $i
  printf "  %-40s %10.3f us%s\n", $1, $2 * 1000, extra
}' "$RESULTS"
echo
echo "$met of $goals goals met"
