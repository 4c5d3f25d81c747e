#!/usr/bin/env bash
# Runs one end-to-end scenario: run_scenario.sh TALLIX SCENARIO_DIR
#
# A scenario directory holds:
#   board/        the input files (QP.CFG, AREAS.BBS, the log, exclusion lists), or
#   board.from    one line naming a board directory of the repository to start from
#                 (board/ files, when both exist, are laid over it)
#   args          the arguments, one a line (optional)
#   exit_code     the expected exit code (default 0)
#   console.txt   the expected console output, UTF-8 (optional)
#   stderr.txt    the expected standard error, with @SCRATCH@ for the scratch directory that
#                 holds the board (without the file, standard error must stay empty)
#   expected/     files the board directory must hold afterwards, byte for byte
#   expected_on_c/  files drive C (the scratch directory, the board's parent) must hold
#                 afterwards, by their path below it, such as LOGS/QP.LOG (optional)
#   absent        names that must not exist in the board directory afterwards (optional)
#   setup.sh      a script run inside the board directory before the program (optional)
#   faketime      the frozen clock (default "2026-03-15 09:05:07")
# The board is copied to a scratch directory named BOARD; drive C is that directory's parent,
# so the program sees its working directory as C:\BOARD.
#
# With TALLIX_SCENARIO_HOST naming a script (tests/win32/wine_host.sh), that script runs the
# program (run_program) and turns the expected console and standard error into the host's
# words (host_console; host_stderr puts both standard errors in one form); the files must be
# the same bytes on every host.
set -u
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" tallix-scenario
if [ -n "${TALLIX_SCENARIO_HOST-}" ]; then source "$TALLIX_SCENARIO_HOST"; fi
tallix=$(realpath "$1")
scenario=$2
name=$(basename "$scenario")
fail_prefix="$name: "
board="$scratch/BOARD"
mkdir -p "$board"
if [ -f "$scenario/board.from" ]; then
  cp -R "$(tr -d '\r\n' < "$scenario/board.from")/." "$board/"
fi
if [ -d "$scenario/board" ]; then
  cp -R "$scenario/board/." "$board/"
fi

args=()
if [ -f "$scenario/args" ]; then
  while IFS= read -r line || [ -n "$line" ]; do args+=("$line"); done < "$scenario/args"
fi
clock="2026-03-15 09:05:07"
[ -f "$scenario/faketime" ] && clock=$(tr -d '\r\n' < "$scenario/faketime")
want_code=0
[ -f "$scenario/exit_code" ] && want_code=$(tr -d '\r\n ' < "$scenario/exit_code")

if [ -f "$scenario/setup.sh" ]; then
  (cd "$board" && bash "$scenario/setup.sh") || { echo "$name: setup.sh failed"; exit 1; }
fi
# libfaketime is preloaded, which the sanitizer runtime would otherwise refuse.
if declare -F run_program >/dev/null; then
  run_program "$board" "$clock" "$tallix" "${args[@]}" > "$scratch/console.out" 2> "$scratch/stderr.out" < /dev/null
else
(cd "$board" && TZ=UTC TALLIX_DRIVES="C=$scratch" ASAN_OPTIONS=verify_asan_link_order=0 frozen "$clock" "$tallix" "${args[@]}" \
   > "$scratch/console.out" 2> "$scratch/stderr.out" < /dev/null)
fi
code=$?
if [ "$code" != "$want_code" ]; then
  fail "exit code $code, expected $want_code"
fi
declare -F host_console >/dev/null || host_console() { cat; }
declare -F host_stderr >/dev/null || host_stderr() { cat; }
if [ -f "$scenario/console.txt" ] && ! diff -u <(host_console < "$scenario/console.txt") "$scratch/console.out"; then
  fail "console output differs (expected first)"
fi
want_stderr=/dev/null
[ -f "$scenario/stderr.txt" ] && want_stderr=$scenario/stderr.txt
if ! diff -u <(host_stderr < "$want_stderr") <(sed "s|$scratch|@SCRATCH@|g" "$scratch/stderr.out" | host_stderr); then
  fail "standard error differs (expected first)"
fi
# compare_files WANT_DIR ROOT PREFIX SEPARATOR: every file below WANT_DIR must stand, byte for byte,
# at the same place below ROOT; messages name it PREFIX + its path with SEPARATOR between parts.
compare_files() {
  local want rel shown
  while IFS= read -r -d '' want; do
    rel=${want#"$1/"}
    shown="$3${rel//\//$4}"
    if [ ! -f "$2/$rel" ]; then
      fail "$shown was not written"
    elif ! cmp -s "$want" "$2/$rel"; then
      fail "$shown differs (expected first):"
      diff -u --text "$want" "$2/$rel" | head -n 40
    fi
  done < <(find "$1" -type f -print0)
}
[ -d "$scenario/expected" ] && compare_files "$scenario/expected" "$board" "" "/"
[ -d "$scenario/expected_on_c" ] && compare_files "$scenario/expected_on_c" "$scratch" "C:\\" "\\"
if [ -f "$scenario/absent" ]; then
  while IFS= read -r rel || [ -n "$rel" ]; do
    [ -z "$rel" ] && continue
    if [ -e "$board/$rel" ]; then
      fail "$rel should not exist"
    fi
  done < "$scenario/absent"
fi
[ "$failed" = 0 ] && echo "$name: ok"
exit "$failed"
