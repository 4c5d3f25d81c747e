#!/usr/bin/env bash
# The /G run end to end on the sample board, with contrib/PKZIP.EXE on PATH, Info-ZIP's zip and
# no COMSPEC, so the built-in interpreter runs IN-PACK.BAT:
#
#   netmail_run_test.sh TALLIX
#
# Each regular node gets one .MSG in NETMAIL and one RPTS-nn.ZIP in OUTBOUND holding exactly its
# reports; the reports and IN-PACK.BAT are gone afterwards. With /Q nothing of this happens.
# Without PKZIP.EXE (PATH=/usr/bin:/bin, whatever the caller's PATH holds) the run stops with the
# message and exit code 1, and an empty standard input does not hang it.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" tallix-netmail-run
fail_prefix="netmail_run: "

tallix=$(realpath "$1")
repo=$(cd "$(dirname "$0")/.." && pwd)
board=$scratch/BOARD

fresh_board() {
  rm -rf "$board"
  mkdir -p "$board"
  cp -R "$repo/examples/board/." "$board/"
}
# The tools by their own paths: the program's PATH is the test's to choose.
timeout=$(command -v timeout)
# run PATH ARGS...: the program on the board with that PATH, clock frozen, stdin at its end;
# standard error goes to its own file.
run() {
  local path=$1
  shift
  (cd "$board" && env -u COMSPEC PATH="$path" TZ=UTC TALLIX_DRIVES="C=$scratch" \
     ASAN_OPTIONS=verify_asan_link_order=0 LD_PRELOAD="$libfaketime" FAKETIME="2026-03-15 09:05:07" \
     "$timeout" 60 "$tallix" "$@" >"$scratch/console.out" 2>"$scratch/stderr.out" </dev/null)
}

# Node table order, with the report number each node was created with.
nodes=("1:3645/1 01" "1:3645/12 02" "1:3645/15 03" "1:3645/22 04" "1:3645/22.3 07"
       "1:3646/5 05" "1:3646/9 06" "2:255/7 08" "2:255/8 09")

# --- /D /M /T /G -------------------------------------------------------------------------------
fresh_board
code=0
run "$repo/contrib:$PATH" /D /M /T /G || code=$?
[ "$code" = 0 ] || fail "exit code $code, expected 0"

messages=$(cd "$board/NETMAIL" && ls *.MSG 2>/dev/null | sort -n | tr '\n' ' ')
[ "$messages" = "2.MSG 3.MSG 4.MSG 5.MSG 6.MSG 7.MSG 8.MSG 9.MSG 10.MSG " ] ||
  fail "messages in NETMAIL: $messages"
for entry in "${nodes[@]}"; do
  nn=${entry#* }
  archive=$board/OUTBOUND/RPTS-$nn.ZIP
  if [ ! -f "$archive" ]; then
    fail "RPTS-$nn.ZIP was not written"
    continue
  fi
  listed=$(unzip -Z1 "$archive" | tr '\n' ' ')
  [ "$listed" = "RECVD-$nn.RPT NDMSG-$nn.RPT SUMRY-$nn.RPT " ] || fail "RPTS-$nn.ZIP holds: $listed"
done
archives=$(cd "$board/OUTBOUND" && ls | tr '\n' ' ')
[ "$archives" = "RPTS-01.ZIP RPTS-02.ZIP RPTS-03.ZIP RPTS-04.ZIP RPTS-05.ZIP RPTS-06.ZIP RPTS-07.ZIP RPTS-08.ZIP RPTS-09.ZIP " ] ||
  fail "OUTBOUND holds: $archives"
left=$(cd "$board" && ls | grep -E '\.RPT$|^IN-PACK' || true)
[ -z "$left" ] || fail "left in the board directory: $left"

# Two messages byte for byte: the same net, and another zone with its INTL line.
# field TEXT WIDTH: the text and NUL bytes up to the width.
field() {
  printf '%s' "$1"
  head -c $(($2 - ${#1})) /dev/zero
}
word() { printf "\\x$(printf %02x $(($1 & 255)))\\x$(printf %02x $(($1 >> 8)))"; }
message() {  # DEST-NET DEST-NODE ARCHIVE KLUDGES
  field "TALLIX! v1.02/POSIX" 36
  field "SysOp" 36
  field "OUTBOUND\\$3" 72
  field "15 Mar 26  09:05:07" 20
  word 0; word "$2"; word 10; word 0; word 3645; word "$1"
  head -c 10 /dev/zero
  word $((0x0191)); word 0
  printf "%b" "$4"
  printf 'Monthly Echomail status reports are attached!\r\r\r\n--- TALLIX! v1.02/POSIX\r\0'
}
message 3645 1 RPTS-01.ZIP "" >"$scratch/2.MSG"
message 255 7 RPTS-08.ZIP '\x01INTL 2:255/7 1:3645/10\r\n' >"$scratch/9.MSG"
message 3645 22 RPTS-07.ZIP '\x01TOPT 3\r' >"$scratch/6.MSG"
for name in 2.MSG 6.MSG 9.MSG; do
  cmp -s "$scratch/$name" "$board/NETMAIL/$name" || {
    fail "$name differs (expected first):"
    diff <(od -c "$scratch/$name") <(od -c "$board/NETMAIL/$name") | head -20
  }
done

expected_tail=$scratch/tail.want
{
  for entry in "${nodes[@]}"; do echo " Generating Node Summary Mail Report for ${entry% *}"; done
  for entry in "${nodes[@]}"; do echo " Generating Netmail Message for ${entry% *}"; done
  for entry in "${nodes[@]}"; do echo "ZIPing TALLIX! Reports for ${entry% *}"; done
  echo
  echo "Start = 09:05:07am  Finish = 09:05:07am  Elapsed = 00:00:00"
} >"$expected_tail"
tail -n 29 "$scratch/console.out" | diff -u "$expected_tail" - || fail "console output differs"

# --- /Q: no batch, no message, no archive ------------------------------------------------------
fresh_board
code=0
run "$repo/contrib:$PATH" /D /M /T /G /Q || code=$?
[ "$code" = 0 ] || fail "/Q: exit code $code, expected 0"
[ -z "$(ls "$board/NETMAIL")$(ls "$board/OUTBOUND")" ] || fail "/Q: NETMAIL or OUTBOUND was written to"
[ ! -e "$board/IN-PACK.BAT" ] || fail "/Q: IN-PACK.BAT was written"
[ -f "$board/SUMRY-01.RPT" ] || fail "/Q: the reports were moved"
grep -qxF "tallix: /G is ignored with /Q: nothing packed, no netmail" "$scratch/stderr.out" ||
  fail "/Q: no warning that /G is ignored: $(cat "$scratch/stderr.out")"

# --- without PKZIP.EXE --------------------------------------------------------------------------
fresh_board
code=0
run /usr/bin:/bin /D /G || code=$?
[ "$code" = 1 ] || fail "no PKZIP.EXE: exit code $code, expected 1"
tail -n 7 "$scratch/console.out" | diff -u - <(cat <<'WANT'
PKZIP.EXE utility was NOT FOUND!

Reports remain in the current directory, but NETMAIL messages will
NOT be automatically generated.  Ensure that PKZIP.EXE exists in your
DOS path and re-execute TALLIX!

Press [ENTER] to continue...
WANT
) || fail "no PKZIP.EXE: console output differs"
[ -f "$board/RECVD-01.RPT" ] || fail "no PKZIP.EXE: the reports are gone"
[ ! -e "$board/IN-PACK.BAT" ] && [ -z "$(ls "$board/NETMAIL")" ] ||
  fail "no PKZIP.EXE: a batch file or a message was written"

[ "$failed" = 0 ] && echo "netmail_run: ok"
exit "$failed"
