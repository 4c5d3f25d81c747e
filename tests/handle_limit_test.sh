#!/usr/bin/env bash
# A run with every detail report under `ulimit -n 9` writes the same files as one without it:
# (Nine: the board's lock holds one for the whole run, and the sanitizers need one to spare.)
#
#   handle_limit_test.sh TALLIX MAKE_LOG [size-MB]        (default: a 2 MB log)
#
# The generated board has 70 regular nodes, so the RECVD reports take far more files than the
# few handles the limit leaves, and their lines cross many flushes of the deferred output.
# The clock is not frozen: a clock library would take a handle of its own, and so does a
# sanitizer's runtime. Runs that straddle midnight are made again.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" tallix-handle-limit

tallix=$(realpath "$1")
make_log=$(realpath "$2")
size_mb=${3:-2}

"$make_log" "$scratch/board" "$size_mb" >/dev/null

# run_tallix DIR [ulimit -n]: one run on a fresh copy of the board in DIR/BOARD.
run_tallix() {
  rm -rf "$1"
  mkdir -p "$1"
  cp -R "$scratch/board" "$1/BOARD"
  (
    cd "$1/BOARD"
    if [[ -n ${2:-} ]]; then
      # Only the standard handles come in, as from a shell: a test runner leaves more open.
      for fd in /proc/$BASHPID/fd/*; do
        fd=${fd##*/}
        if ((fd > 2)); then eval "exec $fd<&-" 2>/dev/null || true; fi
      done
      ulimit -n "$2"
    fi
    TZ=UTC TALLIX_DRIVES="C=$1" ASAN_OPTIONS=verify_asan_link_order=0 \
      "$tallix" /D /H /M /T </dev/null >../console.out 2>&1
  )
}

for attempt in 1 2; do
  failed=0
  day=$(date -u +%F)
  run_tallix "$scratch/free" || fail "the run without a limit ended with $?"
  if ! run_tallix "$scratch/limited" 9 || grep -qi "error" "$scratch/limited/console.out"; then
    fail "the run under ulimit -n 9 failed; its last lines:"
    tail -n 12 "$scratch/limited/console.out"
  fi
  [[ $(date -u +%F) == "$day" ]] && break
done

reports=$(find "$scratch/free/BOARD" -name 'RECVD-*.RPT' | wc -l)
if ((reports < 70)); then
  fail "only $reports RECVD reports were written"
fi
if ! diff -r "$scratch/free/BOARD" "$scratch/limited/BOARD" >"$scratch/diff.txt"; then
  fail "the run under ulimit -n 9 wrote other files:"
  head -n 40 "$scratch/diff.txt"
fi
((failed == 0)) && echo "handle_limit: $reports RECVD reports and every other file the same under ulimit -n 9"
exit "$failed"
