#!/usr/bin/env bash
# The console's lines are not lost however the run's output ends:
#
#   console_end_test.sh TALLIX
#
# - a run held in its read of the log (a named pipe) shows its lines in a log file while it
#   works, and still holds them after SIGTERM ends it;
# - `tallix /S | true`, whose standard output is closed before it writes, completes the split;
# - with standard output closed altogether no console text lands in a file of the split.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" tallix-console-end
fail_to=stderr

tallix=$(realpath "$1")
holder=
cleanup() {
  [[ -n $holder ]] && kill "$holder" 2>/dev/null || true
}

# A log of two months: February's file is made, March's becomes the log.
log_lines() {
  printf 'Start Time:  09:00:00  02/03/1993  Wed\r\n!  Processing: 00000001.PKT - 1500 bytes\r\n'
  printf 'Start Time:  09:00:00  03/03/1993  Wed\r\n!  Processing: 00000002.PKT - 1500 bytes\r\n'
}
new_board() {
  rm -rf "$scratch/BOARD"
  mkdir -p "$scratch/BOARD"
  printf 'ZONE 1\r\nADDRESS 123/456\r\nLOG QP.LOG\r\n' >"$scratch/BOARD/QP.CFG"
  printf 'C:\\MAIL\\ TEST 1:123/457\r\n' >"$scratch/BOARD/AREAS.BBS"
  log_lines >"$scratch/BOARD/QP.LOG"
}
split_done() {
  [[ -f $scratch/BOARD/QP.BAK && -f $scratch/BOARD/QP-0293.LOG ]] &&
    cmp -s <(log_lines) "$scratch/BOARD/QP.BAK"
}

# 1. SIGTERM while the run waits for the rest of its log (the split refuses a pipe).
new_board
rm "$scratch/BOARD/QP.LOG"
mkfifo "$scratch/BOARD/QP.LOG"
(cd "$scratch/BOARD" && exec "$tallix" /Q >"$scratch/console.log" 2>&1) &
pid=$!
# The writer's end stays open, so the run blocks in its read of the log.
sleep 600 >"$scratch/BOARD/QP.LOG" &
holder=$!
for ((i = 0; i < 100; i++)); do
  grep -q 'Reading in AREAS.BBS' "$scratch/console.log" 2>/dev/null && break
  sleep 0.05
done
grep -q 'Reading in AREAS.BBS' "$scratch/console.log" ||
  fail "the run's lines did not reach its log file while it worked"
kill -TERM "$pid"
code=0
wait "$pid" || code=$?
[[ $code == 143 ]] || fail "a run ended by SIGTERM exited $code, not 143"
for line in 'TALLIX! v1.02 - Activity Log Analyzer' 'Reading in QP.CFG file...  Done!'; do
  grep -qF "$line" "$scratch/console.log" || fail "after SIGTERM the log file lacks: $line"
done
kill "$holder" 2>/dev/null || true
wait "$holder" 2>/dev/null || true
holder=

# 2. Standard output closed before the run writes to it.
new_board
{
  sleep 0.3
  code=0
  (cd "$scratch/BOARD" && exec "$tallix" /S) || code=$?
  echo "$code" >"$scratch/code"
} | true
code=$(cat "$scratch/code")
[[ $code == 0 ]] || fail "tallix /S | true exited $code"
split_done || fail "tallix /S | true did not complete the split"

# 3. No standard output at all.
new_board
code=0
(cd "$scratch/BOARD" && exec "$tallix" /S >&-) || code=$?
[[ $code == 0 ]] || fail "tallix /S >&- exited $code"
split_done || fail "tallix /S >&- did not complete the split"
if grep -rqa 'TALLIX!\|Splitting' "$scratch/BOARD"/QP-*.LOG "$scratch/BOARD/QP.LOG"; then
  fail "console text went into a file of the split"
fi

if ((failed)); then exit 1; fi
echo "console_end: lines kept through SIGTERM, a closed pipe and a closed output"
