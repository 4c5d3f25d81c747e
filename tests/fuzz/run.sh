#!/usr/bin/env bash
# Builds the fuzz targets and runs each of them for a while on its seed corpus.
#
#   tests/fuzz/run.sh [SECONDS] [TARGET...]      (default 600 seconds, every target)
#
# Installs clang when it is missing, configures and builds the fuzz preset (build/fuzz), writes
# seed corpora from examples/board and from bench's log generator, then runs the targets under
# nice, at most FUZZ_PARALLEL (default 4) at once, each until SECONDS have passed or it has
# made FUZZ_RUNS (default 10 million) executions. Each target's corpus grows in
# build/fuzz/corpus/<what>/ from run to run; its output is build/fuzz/logs/<what>.log. An input
# that crashes, leaks or trips a sanitizer is copied to tests/fuzz/regressions/<what>/, which
# the normal test run replays. Prints executions and coverage per target at the end and exits 1
# when any target found something.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
seconds=${1:-600}
shift || true
runs=${FUZZ_RUNS:-10000000}
parallel=${FUZZ_PARALLEL:-4}
all_targets=(log_scanner tosser_config area_list command_line reports netmail batch)
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=("${all_targets[@]}")
if ! [[ $seconds =~ ^[1-9][0-9]*$ ]]; then
  echo "usage: $0 [SECONDS] [TARGET...]" >&2
  exit 2
fi

if ! command -v clang++ >/dev/null 2>&1; then
  echo "Installing clang"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq clang
fi

cd "$root"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz
build=$root/build/fuzz
fuzz_bin=$build/tests/fuzz
corpus=$build/corpus
mkdir -p "$build/logs" "$build/crashes"

# Seeds ---------------------------------------------------------------------------------------
board=$root/examples/board
generated=$build/seed-board
if [ ! -f "$generated/QP.LOG" ]; then
  mkdir -p "$generated"
  "$build/bench/tallix_make_log" "$generated" 1 >/dev/null
fi
seed() {  # seed TARGET NAME: the bytes on standard input become one seed
  mkdir -p "$corpus/$1"
  cat >"$corpus/$1/seed-$2"
}
# The log scanner: a flag byte (bit 0 /D, bits 1-3 the read block), then a log.
for flags in 0 1 3; do
  { printf "\\x$(printf %02x "$flags")"; cat "$board/QP.LOG"; } | seed log_scanner "example-$flags"
done
# Pieces of the generated log, each from a session start, cut at a line end.
awk -v dir="$generated" 'BEGIN { piece = 0; bytes = 0 }
  /^Start Time:/ && bytes > 12000 { close(out); piece++; bytes = 0 }
  piece < 12 { out = dir "/piece-" piece; print >out; bytes += length($0) + 1 }' "$generated/QP.LOG"
for piece in "$generated"/piece-*; do
  { printf '\x01'; cat "$piece"; } | seed log_scanner "generated-$(basename "$piece")"
done
seed tosser_config example <"$board/QP.CFG"
seed tosser_config generated <"$generated/QP.CFG"
# The area list: a flag byte (bit 0 /D, bit 1 /E), then AREAS.BBS, EX-NODES.LST and
# EX-CONFS.LST, each ended by a NUL byte.
{ printf '\x01'; cat "$board/AREAS.BBS"; printf '\0'; printf '2:255/8\r\n3645/12\r\n\0'; cat "$board/EX-CONFS.LST"; } |
  seed area_list example
{ printf '\x03'; cat "$generated/AREAS.BBS"; printf '\0'; } | seed area_list generated
# The hand-made seeds of tests/fuzz/seeds/<what>/ (argument lists, stores, netmail directories,
# batch files); the normal test run replays them too.
for dir in "$root"/tests/fuzz/seeds/*/; do
  what=$(basename "$dir")
  mkdir -p "$corpus/$what"
  for file in "$dir"*; do cp "$file" "$corpus/$what/seed-$(basename "$file")"; done
done

# Runs ----------------------------------------------------------------------------------------
max_len_of() {
  case $1 in
    log_scanner) echo 65536 ;;
    *) echo 8192 ;;
  esac
}
run_one() {
  local what=$1
  mkdir -p "$corpus/$what" "$build/crashes/$what"
  nice -n 10 "$fuzz_bin/fuzz_$what" "$corpus/$what" \
    -max_total_time="$seconds" -runs="$runs" -max_len="$(max_len_of "$what")" -timeout=10 \
    -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$build/crashes/$what/" >"$build/logs/$what.log" 2>&1 || true
}
pids=()
for what in "${targets[@]}"; do
  [ -x "$fuzz_bin/fuzz_$what" ] || { echo "no target fuzz_$what" >&2; exit 2; }
  while [ "$(jobs -rp | wc -l)" -ge "$parallel" ]; do wait -n || true; done
  echo "fuzzing $what for ${seconds}s"
  run_one "$what" &
  pids+=($!)
done
wait "${pids[@]}" || true

# Report --------------------------------------------------------------------------------------
# The files each target aims at, for the edge coverage of the corpus it ends with.
focus_of() {
  case $1 in
    log_scanner) echo scan/log_scanner.cpp reports/recvd_report.cpp ui/activity_screen.cpp common/deferred_lines.cpp ;;
    tosser_config) echo config/tosser_config.cpp ;;
    area_list) echo config/area_list.cpp model/ordering.cpp ;;
    command_line) echo driver/command_line.cpp driver/run_driver.cpp scan/monthly_split.cpp ;;
    reports) echo reports/report_run.cpp reports/display_files.cpp reports/hub_report.cpp reports/node_reports.cpp ;;
    netmail) echo netmail/netmail_message.cpp netmail/ftn_address.cpp ;;
    batch) echo netmail/batch_interpreter.cpp netmail/find_on_path.cpp ;;
  esac
}
# Covered and instrumented edges of the functions in those files, from one pass over the corpus.
focus_coverage() {
  local what=$1 file
  "$fuzz_bin/fuzz_$what" "$corpus/$what" -runs=0 -print_coverage=1 2>&1 |
    grep -E '^(UN)?COVERED_FUNC' >"$build/logs/$what.coverage" || true
  for file in $(focus_of "$what"); do
    awk -v src="$root/src/" -v file="$file" '
      { where = $NF; sub(/:[0-9]+$/, "", where)
        if (where == src file) { split($5, e, "/"); covered += e[1]; total += e[2] } }
      END { if (total > 0) printf "    %-28s %5d of %5d edges (%d%%)\n", file, covered, total, 100 * covered / total }' \
      "$build/logs/$what.coverage"
  done
}
found=0
for what in "${targets[@]}"; do
  log=$build/logs/$what.log
  executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  edges=$(grep -o 'cov: [0-9]*' "$log" | tail -n 1 | cut -d' ' -f2)
  features=$(grep -o 'ft: [0-9]*' "$log" | tail -n 1 | cut -d' ' -f2)
  total=$(sed -n 's/.*Loaded [0-9]* modules *(\([0-9]*\) inline 8-bit counters).*/\1/p' "$log" | head -n 1)
  printf '%-14s %12s executions  %6s of %6s edges  %6s features\n' "$what" "${executions:-?}" \
    "${edges:-?}" "${total:-?}" "${features:-?}"
  focus_coverage "$what"
  for artifact in "$build/crashes/$what"/*; do
    [ -f "$artifact" ] || continue
    mkdir -p "$root/tests/fuzz/regressions/$what"
    cp "$artifact" "$root/tests/fuzz/regressions/$what/"
    echo "  found: $(basename "$artifact") (kept in tests/fuzz/regressions/$what/)"
    found=1
  done
done
exit "$found"
