#!/usr/bin/env bash
# Runs each benchmark beside its baseline, the two in turn (A B A B ...) after
# one warm-up run each, and prints the minimum and median wall seconds of
# both, the ratio of the minima and the median of the pair-by-pair ratios
# (each run of A over the run of B beside it, which holds when the machine's
# speed drifts during the rows). Rows that time themselves print the figure
# their program reports instead.
#
# Usage: bench/compare.sh [BUILD_DIR] [RUNS]
# The programs come from a build with benchmarks switched on:
#   TT_JOBS=3 bash scripts/build.sh build -DTT_BENCH=ON
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
runs=${2:-7}
bench=$build/bench
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Wall seconds of one run of the command line in $1, or "fail".
time_once() {
  local t0 t1
  t0=$(date +%s%N)
  if ! bash -c "exec $1" >/dev/null 2>&1; then
    echo fail
    return
  fi
  t1=$(date +%s%N)
  echo $(((t1 - t0) / 1000))e-6
}

# The minimum and median of the numbers on standard input.
min_median() {
  sort -g | awk '{ v[NR] = $1 } END {
    if (NR == 0) { print "- -"; exit }
    m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
    printf "%.3f %.3f\n", v[1], m }'
}

# sync_count NAME CMD: the fdatasync and fsync calls one whole run of the
# command makes (counted by strace; the row is left out without it).
sync_count() {
  local name=$1 cmd=$2 f=$work/syncs.txt
  command -v strace >/dev/null || return 0
  if ! strace -f -c -e trace=fdatasync,fsync -o "$f" bash -c "exec $cmd" >/dev/null 2>&1; then
    printf '%-36s the command failed: %s\n' "$name" "$cmd"
    return
  fi
  printf '%-36s %8s\n' "$name" "$(awk '$NF == "fdatasync" || $NF == "fsync" { n += $4 } END { print n + 0 }' "$f")"
}

header() {
  printf '%-36s %8s %8s %8s %8s %8s %8s\n' "benchmark (wall s)" "A min" "A med" "B min" \
    "B med" "min A/B" "pair A/B"
}

# run_pair NAME CMD_A CMD_B [AFTER_A]: A is the benchmark, B its baseline.
# AFTER_A, when given, runs untimed after each run of A (to remove what A left).
run_pair() {
  local name=$1 a=$2 b=$3 after=${4:-} i ta tb
  local fa=$work/a.txt fb=$work/b.txt fr=$work/r.txt
  : >"$fa"
  : >"$fb"
  : >"$fr"
  time_once "$a" >/dev/null
  [ -z "$after" ] || bash -c "$after"
  time_once "$b" >/dev/null
  for ((i = 0; i < runs; i++)); do
    ta=$(time_once "$a")
    [ -z "$after" ] || bash -c "$after"
    tb=$(time_once "$b")
    if [ "$ta" = fail ] || [ "$tb" = fail ]; then
      printf '%-36s a command failed: %s | %s\n' "$name" "$a" "$b"
      return
    fi
    echo "$ta" >>"$fa"
    echo "$tb" >>"$fb"
    awk "BEGIN { print $ta / $tb }" >>"$fr"
  done
  print_pair "$name" "$fa" "$fb" "$fr"
}

# print_pair NAME A_FILE B_FILE RATIO_FILE: the row of a pair.
print_pair() {
  local amin amed bmin bmed rmin rmed
  read -r amin amed < <(min_median <"$2")
  read -r bmin bmed < <(min_median <"$3")
  read -r rmin rmed < <(min_median <"$4")
  printf '%-36s %8s %8s %8s %8s %8.2f %8.2f\n' "$1" "$amin" "$amed" "$bmin" "$bmed" \
    "$(awk "BEGIN { print $amin / $bmin }")" "$rmed"
}

# run_pair_timed NAME CMD_A CMD_B: as run_pair, but with the seconds each
# program prints on its last line of output (the part it times itself, without
# the start-up of the process; processor seconds where the program says so).
run_pair_timed() {
  local name=$1 a=$2 b=$3 i out ta tb
  local fa=$work/a.txt fb=$work/b.txt fr=$work/r.txt
  : >"$fa"
  : >"$fb"
  : >"$fr"
  for ((i = 0; i <= runs; i++)); do
    if ! out=$(bash -c "exec $a" 2>/dev/null); then
      printf '%-36s the command failed: %s\n' "$name" "$a"
      return
    fi
    ta=${out##*$'\n'}
    if ! out=$(bash -c "exec $b" 2>/dev/null); then
      printf '%-36s the command failed: %s\n' "$name" "$b"
      return
    fi
    tb=${out##*$'\n'}
    if [ "$i" -gt 0 ]; then
      echo "$ta" >>"$fa"
      echo "$tb" >>"$fb"
      awk "BEGIN { print $ta / $tb }" >>"$fr"
    fi
  done
  print_pair "$name" "$fa" "$fb" "$fr"
}

# run_self NAME CMD: a program that prints its own figure in seconds on its
# last line of output; no baseline.
run_self() {
  local name=$1 cmd=$2 i out f=$work/self.txt
  : >"$f"
  for ((i = 0; i <= runs; i++)); do
    if ! out=$(bash -c "exec $cmd" 2>/dev/null); then
      printf '%-36s the command failed: %s\n' "$name" "$cmd"
      return
    fi
    [ "$i" -gt 0 ] && echo "${out##*$'\n'}" >>"$f"
  done
  read -r smin smed < <(min_median <"$f")
  printf '%-36s %8s %8s\n' "$name" "$smin" "$smed"
}

header

if [ -x "$bench/feed_ingest_bench" ]; then
  feed=$work/feed10k.xml
  "$bench/feed_ingest_bench" write "$feed" 10000
  # The store is made in a new folder by the timed process and removed after
  # it, untimed: removing it is no part of storing (the next row has both).
  run_pair "feed ingest, 10,000 items / load" "$bench/feed_ingest_bench ingest $feed $work/store" \
    "$bench/xml_load $feed" "rm -rf $work/store"
  run_pair "  same, removing its store / load" "$bench/feed_ingest_bench ingest $feed" \
    "$bench/xml_load $feed"
  # The same two as each times itself: fetch, parse and store against the
  # load alone, without the start of either process or the new store.
  run_pair_timed "  ingest in-process / load in-process" "$bench/feed_ingest_bench ingest $feed" \
    "$bench/xml_load $feed"
  # Its parts against the same plain parse: what is left without the store,
  # without HTTP as well, and the start of the process alone.
  run_pair "  fetch and parse, no store / load" "$bench/feed_ingest_bench fetch $feed" \
    "$bench/xml_load $feed"
  run_pair "  parse from memory alone / load" "$bench/feed_ingest_bench parse $feed" \
    "$bench/xml_load $feed"
  run_pair "  process start alone / load" "$bench/feed_ingest_bench start" "$bench/xml_load $feed"
  if command -v xmllint >/dev/null; then
    run_pair "feed ingest, 10,000 items / xmllint" "$bench/feed_ingest_bench ingest $feed" \
      "xmllint --noout $feed"
  fi
  run_self "round of 100 feeds answering 304" "$bench/feed_ingest_bench round304 100 100"
  run_self "first round, 100 feeds x 100 items" "$bench/feed_ingest_bench round1 100 100"
  sync_count "  its syncs, whole process" "$bench/feed_ingest_bench round1 100 100"
else
  echo "no $bench/feed_ingest_bench: build with -DTT_BENCH=ON" >&2
fi

if [ -x "$bench/gdi_bench" ] && [ -x "$bench/cairo_plain_bench" ]; then
  run_pair "drawing mix / plain Cairo" "$bench/gdi_bench" "$bench/cairo_plain_bench"
else
  echo "no $bench/gdi_bench or cairo_plain_bench: build with -DTT_BENCH=ON" >&2
fi

if [ -x "$bench/connector_bench" ]; then
  run_pair "10,000 connectors + figures / figures" \
    "$bench/connector_bench --benchmark_filter=Gdip" \
    "$bench/connector_bench --benchmark_filter=Gdip --figures-only"
else
  echo "no $bench/connector_bench: build with -DTT_BENCH=ON" >&2
fi

if [ -x "$bench/keyword_lexer_bench" ] && [ -x "$bench/line_read_bench" ]; then
  diagram=$work/diagram.zrd
  "$bench/keyword_lexer_bench" --write "$diagram"
  run_pair "keyword reader, 1M lines / getline" "$bench/keyword_lexer_bench $diagram" \
    "$bench/line_read_bench $diagram"
  run_pair_timed "same, timed part alone (cpu s)" "$bench/keyword_lexer_bench $diagram" \
    "$bench/line_read_bench $diagram"
else
  echo "no $bench/keyword_lexer_bench or line_read_bench: build with -DTT_BENCH=ON" >&2
fi

# The diagram reader on a file of object records (figures, labels,
# connectors, staples and groups after the sample diagram's symbols and
# styles), against the same getline loop.
if [ -x "$bench/keyword_lexer_bench" ] && [ -x "$bench/line_read_bench" ]; then
  objects=$work/objects.zrd
  "$bench/keyword_lexer_bench" --write-objects "$root/editor/resources/Samples/InitialSample.zrd" \
    "$objects"
  run_pair "object records, 1M lines / getline" "$bench/keyword_lexer_bench $objects" \
    "$bench/line_read_bench $objects"
  run_pair_timed "same, timed part alone (cpu s)" "$bench/keyword_lexer_bench $objects" \
    "$bench/line_read_bench $objects"
  # Against a loop that also splits each line into its words: the least a
  # reader of these records does.
  run_pair_timed "  / getline split on blanks (cpu s)" "$bench/keyword_lexer_bench $objects" \
    "$bench/line_read_bench --split $objects"
fi

# Each editing step on the drawing benchmarks' document with half as many
# connectors as figures, at 2,500, 5,000 and 10,000 figures: its median
# seconds, and the ratio of each size's time to the half size's (a
# doubling of the diagram should at most double a step's time).
if [ -x "$bench/edit_steps_bench" ]; then
  echo "editing steps (median s of 3 rounds; ratios between sizes):"
  "$bench/edit_steps_bench" 3 2>/dev/null | sed 1d | sed 's/^/  /'
else
  echo "no $bench/edit_steps_bench: build with -DTT_BENCH=ON" >&2
fi

# A drawing of 10,000 figures with text and 5,000 connectors at 100 %
# (about 11,200 x 7,500 pixels): drawn whole into a new bitmap against that
# bitmap painted white, each timed from the bitmap's making; then the PNG
# export's seconds and its peak memory, plain and anti-aliased.
if [ -x "$bench/whole_export_bench" ]; then
  run_pair_timed "whole drawing at 100 % / white canvas" "$bench/whole_export_bench draw" \
    "$bench/whole_export_bench floor"
  # Against a plain Cairo and Pango program drawing the same boxes, texts and
  # connectors with arrow heads into an image of the same size.
  [ -x "$bench/draw_floor" ] &&
    run_pair_timed "  / plain Cairo and Pango drawing" "$bench/whole_export_bench draw" \
      "$bench/draw_floor"
  for step in export smooth; do
    run_self "PNG export at 100 %, $step (s)" "$bench/whole_export_bench $step $work/export.png"
    peak=$("$bench/whole_export_bench" "$step" "$work/export.png" | sed -n 's/.*peak resident memory \([0-9]*\) MB.*/\1/p')
    printf '%-36s %8s\n' "  peak resident memory (MB)" "$peak"
  done
else
  echo "no $bench/whole_export_bench: build with -DTT_BENCH=ON" >&2
fi

# Start to a settled first window: the editor on its sample diagram and the
# host with the reader registered, each against a bare wx frame, all under a
# virtual display and timed by first_window from the start of the program to
# the last drawing into its window before a quiet spell. The programs keep
# their settings in a home folder of their own. The editor and the host
# switch the toolkit's OpenGL off while they start; the bare frame is
# started the same way ($bare), so that the rows compare the programs' own
# work and not the toolkit's probe of the display for OpenGL.
if [ -x "$bench/first_window" ] && [ -x "$bench/bare_frame" ] && command -v xvfb-run >/dev/null; then
  home=$work/home
  mkdir -p "$home"
  watch="env HOME=$home xvfb-run -a $bench/first_window --"
  bare="env GDK_GL=disable $bench/bare_frame"
  editor=$build/editor/shell/topolux
  host=$build/host/tidewell_host
  if [ -x "$editor" ]; then
    run_pair_timed "start, editor on its sample / bare frame" \
      "$watch $editor $(dirname "$editor")/Samples/InitialSample.zrd" "$watch $bare"
  else
    echo "no $editor: build the topolux target" >&2
  fi
  if [ -x "$host" ] && HOME=$home xvfb-run -a "$host" --register >/dev/null 2>&1; then
    run_pair_timed "start, host with the reader / bare frame" "$watch $host" \
      "$watch $bare"
  else
    echo "no $host, or it could not register the reader: build the tidewell_host target" >&2
  fi
  # The host on a store of 500 channels of 200 items each, to its tree and
  # headline list painted, in seconds beside the bare frame's (the quiet
  # spell is longer: on a store this size the reader may hold its window
  # unchanged for more than three seconds between two drawings); then a
  # channel's selection to its painted headline list, timed in the home tab
  # by channel_select_bench (the median of its selections).
  if [ -x "$host" ] && [ -x "$bench/channel_select_bench" ]; then
    big=$work/home500
    mkdir -p "$big"
    if HOME=$big xvfb-run -a "$host" --register >/dev/null 2>&1 &&
      HOME=$big "$bench/channel_select_bench" write 500 200 >/dev/null; then
      run_pair_timed "start, host on 500 x 200 items / bare" \
        "env HOME=$big xvfb-run -a $bench/first_window --quiet 6000 --timeout 120 -- $host" \
        "$watch $bare"
    else
      echo "the store of 500 channels could not be written" >&2
    fi
    run_self "select a channel, 500 x 200 items (s)" \
      "xvfb-run -a $bench/channel_select_bench 500 200"
  fi
else
  echo "no $bench/first_window or bare_frame, or no xvfb-run: build with -DTT_BENCH=ON" >&2
fi
