#!/usr/bin/env bash
# Times the log scan against plain reads of the same file.
#
#   bench/run.sh [build-dir] [size-MB]        (defaults: build/release, 300)
#
# Builds the release program and the log generator when needed, writes one log of the given
# size (1 MB = 1048576 bytes) into a scratch directory, and times wc -l, cat, `tallix /Q` and
# `tallix /Q /D /H /M /T` (every detail report), `tallix /Q --json=FILE` and the same with
# --html=FILE on that same file, best of five runs each, after one warm-up read. Prints MB/s for
# each, the peak resident memory of the /Q and detail runs and the ratios of the times
# (tallix/wc, tallix/cat, and the detail and export runs against /Q).
# Quote the ratios, not the times: they hold from one machine to the next.
#
#   BENCH_SPLIT=1   also times the monthly split (tallix /S) against cp of the same file
#   BENCH_PTY=1     also times the whole run on a pseudo-terminal, the Current Activity screen
#                   and the report window drawn, against the /Q run (the window's three-second
#                   pause and the time script(1) takes to start a program are subtracted)
#   BENCH_DIR=dir   where the scratch directory goes (default $TMPDIR or /tmp)
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(realpath -m "${1:-$root/build/release}")
size_mb=${2:-300}
runs=5

if ! [[ $size_mb =~ ^[1-9][0-9]*$ ]]; then
  echo "usage: $0 [build-dir] [size-MB]" >&2
  exit 2
fi

scratch=$(mktemp -d "${BENCH_DIR:-${TMPDIR:-/tmp}}/tallix-bench.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
board=$scratch/board
log=$board/QP.LOG
tallix=
make_log=

# ---------------------------------------------------------------- building

build_tools() {
  if [[ ! -f $build/CMakeCache.txt ]]; then
    echo "configuring $build (Release)"
    cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DTALLIX_TESTS=OFF >"$scratch/configure.log" 2>&1 || {
      tail -n 20 "$scratch/configure.log" >&2
      exit 1
    }
  fi
  local type
  type=$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$build/CMakeCache.txt")
  [[ $type == Release ]] || echo "note: $build is a '${type:-default}' build, not Release" >&2

  if cmake --build "$build" --target tallix --parallel "$(nproc)" >"$scratch/build.log" 2>&1 &&
    [[ -x $build/tallix ]]; then
    tallix=$build/tallix
  else
    echo "tallix did not build; timing wc and cat only. Last lines of the build:" >&2
    tail -n 15 "$scratch/build.log" | sed 's/^/    /' >&2
  fi

  if cmake --build "$build" --target tallix_make_log --parallel "$(nproc)" >>"$scratch/build.log" 2>&1 &&
    [[ -x $build/bench/tallix_make_log ]]; then
    make_log=$build/bench/tallix_make_log
  else
    # bench/ is not part of that build tree (yet): build the generator on its own.
    make_log=$scratch/tallix_make_log
    "${CXX:-c++}" -std=c++20 -O2 "$root/bench/make_log.cpp" -o "$make_log"
  fi
}

# ---------------------------------------------------------------- measuring

# best_of <command...>: runs the command $runs times; prints the shortest wall time in ns.
best_of() {
  local best=0 start elapsed i
  for ((i = 0; i < runs; i++)); do
    start=$(date +%s%N)
    "$@"
    elapsed=$(($(date +%s%N) - start))
    if ((best == 0 || elapsed < best)); then best=$elapsed; fi
  done
  echo "$best"
}

run_wc() { wc -l <"$log" >/dev/null; }
run_cat() { cat "$log" >/dev/null; }
detail_options=(/Q /D /H /M /T)
run_tallix() { (cd "$board" && "$tallix" /Q >/dev/null 2>&1); }
run_detail() { (cd "$board" && "$tallix" "${detail_options[@]}" >/dev/null 2>&1); }
export_options=(/Q "--json=$scratch/activity.json" "--html=$scratch/activity.html")
run_json() { (cd "$board" && "$tallix" "${export_options[@]:0:2}" >/dev/null 2>&1); }
run_exports() { (cd "$board" && "$tallix" "${export_options[@]}" >/dev/null 2>&1); }
# script(1) gives the program a pseudo-terminal and copies what it draws to /dev/null.
run_tallix_pty() { (cd "$board" && script -qec "'$tallix'" /dev/null </dev/null >/dev/null 2>&1); }
run_empty_pty() { script -qec true /dev/null </dev/null >/dev/null 2>&1; }

# peak_rss_kb <option...>: the peak resident set of one tallix run with those options, in KB.
peak_rss_kb() {
  if /usr/bin/time -f %M -o "$scratch/rss" true 2>/dev/null; then
    (cd "$board" && /usr/bin/time -f %M -o "$scratch/rss" "$tallix" "$@" >/dev/null 2>&1)
    tail -n 1 "$scratch/rss"
  else
    # No GNU time: watch the high-water mark in /proc while the program runs.
    (cd "$board" && exec "$tallix" "$@" >/dev/null 2>&1) &
    local pid=$! peak=0 hwm
    while kill -0 "$pid" 2>/dev/null; do
      hwm=$(awk '/^VmHWM:/ { print $2 }' "/proc/$pid/status" 2>/dev/null || true)
      if [[ -n $hwm ]] && ((hwm > peak)); then peak=$hwm; fi
      sleep 0.01
    done
    wait "$pid"
    echo "$peak"
  fi
}

mb_per_s() { awk -v b="$1" -v ns="$2" 'BEGIN { printf "%8.1f", b / 1048576 / (ns / 1e9) }'; }
seconds() { awk -v ns="$1" 'BEGIN { printf "%7.3f", ns / 1e9 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

report() { # report <label> <ns>
  printf '  %-22s %s s %s MB/s\n' "$1" "$(seconds "$2")" "$(mb_per_s "$bytes" "$2")"
}

# ---------------------------------------------------------------- the screen on a terminal

measure_pty() {
  if ! command -v script >/dev/null 2>&1; then
    echo "  no script(1) to give the run a terminal; pty run not timed" >&2
    return 0
  fi
  # The three in turn, so that a machine whose speed drifts slows them alike; best of each.
  local pause_ns=3000000000 best_pty=0 best_quiet=0 best_script=0 start elapsed i
  for ((i = 0; i < runs; i++)); do
    start=$(date +%s%N)
    run_tallix_pty
    elapsed=$(($(date +%s%N) - start))
    if ((best_pty == 0 || elapsed < best_pty)); then best_pty=$elapsed; fi
    start=$(date +%s%N)
    run_tallix
    elapsed=$(($(date +%s%N) - start))
    if ((best_quiet == 0 || elapsed < best_quiet)); then best_quiet=$elapsed; fi
    # What script(1) costs by itself, starting the terminal and a program on it.
    start=$(date +%s%N)
    run_empty_pty
    elapsed=$(($(date +%s%N) - start))
    if ((best_script == 0 || elapsed < best_script)); then best_script=$elapsed; fi
  done
  local t_pty=$((best_pty - pause_ns - best_script))
  echo "on a pseudo-terminal, best of $runs taken in turn with /Q, the three-second pause and" \
    "script(1)'s own $((best_script / 1000000)) ms subtracted:"
  report "tallix (pty)" "$t_pty"
  report "tallix /Q" "$best_quiet"
  echo "  time ratio    pty/quiet $(ratio "$t_pty" "$best_quiet")"
}

# ---------------------------------------------------------------- the monthly split

# tallix /S reads the log once and writes it again as month files; cp of the same file is the
# reference for reading and writing that many bytes. Each run gets a fresh copy of the log,
# made outside the timing, since the split renames the log it splits.
measure_split() {
  local dir=$scratch/split best_split=0 best_cp=0 start elapsed i
  mkdir -p "$dir"
  cp "$board/QP.CFG" "$dir/"
  for ((i = 0; i < runs; i++)); do
    rm -f "$dir"/*.LOG "$dir"/*.BAK "$dir/copy"
    cp "$log" "$dir/QP.LOG"
    start=$(date +%s%N)
    if ! (cd "$dir" && "$tallix" /S >/dev/null 2>&1); then
      echo "  tallix /S failed; split not timed" >&2
      return 0
    fi
    elapsed=$(($(date +%s%N) - start))
    if [[ ! -f $dir/QP.BAK ]]; then
      echo "  tallix /S left no QP.BAK (split not working yet?); split not timed" >&2
      return 0
    fi
    if ((best_split == 0 || elapsed < best_split)); then best_split=$elapsed; fi

    start=$(date +%s%N)
    cp "$log" "$dir/copy"
    elapsed=$(($(date +%s%N) - start))
    if ((best_cp == 0 || elapsed < best_cp)); then best_cp=$elapsed; fi
  done
  local months
  months=$(find "$dir" -maxdepth 1 -name 'QP-*.LOG' | wc -l)
  echo "split, best of $runs ($months month files and the new log):"
  report "cp" "$best_cp"
  report "tallix /S" "$best_split"
  echo "  time ratio    tallix/cp $(ratio "$best_split" "$best_cp")"
  rm -rf "$dir"
}

# ---------------------------------------------------------------- the run

build_tools
echo "generating a ${size_mb} MB log:"
"$make_log" "$board" "$size_mb" | sed 's/^/  /'
bytes=$(stat -c %s "$log")

cat "$log" >/dev/null # warm the page cache once for all the readers
if [[ -n $tallix ]] && ! (cd "$board" && "$tallix" /Q >"$scratch/tallix.out" 2>&1); then
  echo "tallix /Q did not finish cleanly on the log; timing wc and cat only. Its last lines:" >&2
  tail -n 10 "$scratch/tallix.out" | sed 's/^/    /' >&2
  tallix=
fi

echo "scan, best of $runs on $bytes bytes ($(wc -l <"$log") lines):"
t_wc=$(best_of run_wc)
report "wc -l" "$t_wc"
t_cat=$(best_of run_cat)
report "cat" "$t_cat"
if [[ -n $tallix ]]; then
  t_tallix=$(best_of run_tallix)
  report "tallix /Q" "$t_tallix"
  t_detail=$(best_of run_detail)
  report "tallix ${detail_options[*]}" "$t_detail"
  t_json=$(best_of run_json)
  report "tallix /Q --json" "$t_json"
  t_exports=$(best_of run_exports)
  report "tallix /Q --json --html" "$t_exports"
  echo "  peak resident memory of tallix: /Q $(peak_rss_kb /Q) KB," \
    "${detail_options[*]} $(peak_rss_kb "${detail_options[@]}") KB"
  echo "  time ratios   tallix/wc $(ratio "$t_tallix" "$t_wc")   tallix/cat $(ratio "$t_tallix" "$t_cat")"
  echo "                ${detail_options[*]} against /Q $(ratio "$t_detail" "$t_tallix")"
  echo "                /Q --json against /Q $(ratio "$t_json" "$t_tallix")" \
    "  /Q --json --html against /Q $(ratio "$t_exports" "$t_tallix")"
fi

if [[ -n $tallix && ${BENCH_SPLIT:-0} == 1 ]]; then
  measure_split
fi

if [[ -n $tallix && ${BENCH_PTY:-0} == 1 ]]; then
  measure_pty
fi
