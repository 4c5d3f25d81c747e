#!/usr/bin/env bash
# What /G leaves behind when packing cannot happen, on the sample board with the built-in
# interpreter and an explicit PATH (never the caller's):
#
#   packing_outcome_test.sh TALLIX
#
# - QP.CFG's ADDRESS written with its zone gives the same messages as ZONE + net/node; without
#   ADDRESS the run stops before packing, says so, and leaves every report where it is.
# - Every way the archives can fail to appear (an outbound directory that is missing, unmapped or
#   read-only, a PKZIP.EXE that cannot run or fails, a broken COMSPEC, no zip) ends with exit
#   code 1 after the time line, one line per node, no message left and the reports still here;
#   one archive that cannot be made costs only its own node's message.
# - An outbound directory and a PATH directory holding "&" still pack.
# - A net written with leading zeros still gets its message.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" tallix-packing-outcome
fail_prefix="packing_outcome: "

tallix=$(realpath "$1")
repo=$(cd "$(dirname "$0")/.." && pwd)
ro_mount=
cleanup() {
  [ -n "$ro_mount" ] && umount "$ro_mount" 2>/dev/null
  chmod -R u+w "$scratch" 2>/dev/null
}
board=$scratch/BOARD
system_path=/usr/bin:/bin
timeout_program=$(command -v timeout)

fresh_board() {
  [ -n "$ro_mount" ] && umount "$ro_mount" && ro_mount=
  chmod -R u+w "$scratch" 2>/dev/null
  rm -rf "$board"
  mkdir -p "$board"
  cp -R "$repo/examples/board/." "$board/"
}
# run PATH ARGS...: the program on the board under exactly that PATH, clock frozen, stdin at its
# end; COMSPEC from the caller's variable `comspec` when set. Standard output and standard error
# go to their own files.
run() {
  local path=$1
  shift
  local -a comspec_setting=(-u COMSPEC)
  [ -n "${comspec:-}" ] && comspec_setting=(COMSPEC="$comspec")
  (cd "$board" && env "${comspec_setting[@]}" PATH="$path" TZ=UTC TALLIX_DRIVES="C=$scratch" \
     ASAN_OPTIONS=verify_asan_link_order=0 LD_PRELOAD="$libfaketime" FAKETIME="2026-03-15 09:05:07" \
     "$timeout_program" 60 "$tallix" "$@" >"$scratch/stdout" 2>"$scratch/stderr" </dev/null)
}
set_key() {  # KEY VALUE: the QP.CFG line of KEY replaced, the value taken as it stands
  KEY=$1 VALUE=$2 awk '$1 == ENVIRON["KEY"] { print ENVIRON["KEY"] " " ENVIRON["VALUE"] "\r"; next }
                       { print }' "$board/QP.CFG" >"$board/QP.CFG.new"
  mv "$board/QP.CFG.new" "$board/QP.CFG"
}

# Node table order, with each node's report number.
nodes=("1:3645/1 01" "1:3645/12 02" "1:3645/15 03" "1:3645/22 04" "1:3645/22.3 07"
       "1:3646/5 05" "1:3646/9 06" "2:255/7 08" "2:255/8 09")
time_line="Start = 09:05:07am  Finish = 09:05:07am  Elapsed = 00:00:00"

reports_left() {  # the reports still in the board directory, in one line
  (cd "$board" && ls | grep -E '\.RPT$' | tr '\n' ' ' || true)
}
all_reports=$(for entry in "${nodes[@]}"; do
  nn=${entry#* }
  printf 'NDMSG-%s.RPT\nRECVD-%s.RPT\nSUMRY-%s.RPT\n' "$nn" "$nn" "$nn"
done | sort | tr '\n' ' ')

# --- the own address ----------------------------------------------------------------------------
fresh_board
run "$repo/contrib:$system_path" /D /M /T /G || fail "reference run: exit code $?"
mkdir -p "$scratch/reference"
cp "$board"/NETMAIL/*.MSG "$scratch/reference/"

fresh_board
set_key ADDRESS 1:3645/10
code=0
run "$repo/contrib:$system_path" /D /M /T /G || code=$?
[ "$code" = 0 ] || fail "ADDRESS 1:3645/10: exit code $code, expected 0"
for message in "$scratch"/reference/*.MSG; do
  cmp -s "$message" "$board/NETMAIL/${message##*/}" ||
    fail "ADDRESS 1:3645/10: ${message##*/} differs from the ZONE + net/node one"
done
[ "$(ls "$board/NETMAIL" | wc -l)" = "$(ls "$scratch/reference" | wc -l)" ] ||
  fail "ADDRESS 1:3645/10: another number of messages"

fresh_board
sed -i '/^ADDRESS /d' "$board/QP.CFG"
code=0
run "$repo/contrib:$system_path" /D /M /T /G || code=$?
[ "$code" = 1 ] || fail "no ADDRESS: exit code $code, expected 1"
grep -qxF "Netmail needs the system's own address: QP.CFG's ADDRESS (and ZONE) read as 1:" \
  "$scratch/stdout" || fail "no ADDRESS: the message is missing"
! grep -q '^Start = ' "$scratch/stdout" || fail "no ADDRESS: the run went on to its time line"
[ "$(reports_left)" = "$all_reports" ] || fail "no ADDRESS: reports left: $(reports_left)"
[ -z "$(ls "$board/NETMAIL")$(ls "$board/OUTBOUND")" ] || fail "no ADDRESS: a message or archive was made"
[ ! -e "$board/IN-PACK.BAT" ] || fail "no ADDRESS: IN-PACK.BAT was made"

# --- packing that fails for every node ---------------------------------------------------------
tools=$scratch/tools
mkdir -p "$tools/not-executable" "$tools/failing"
install -m 644 "$repo/contrib/PKZIP.EXE" "$tools/not-executable/PKZIP.EXE"
printf '#!/bin/sh\nexit 1\n' >"$tools/failing/PKZIP.EXE"
chmod 755 "$tools/failing/PKZIP.EXE"

# expect_every_node_unpacked LABEL: the run's exit code in $code.
expect_every_node_unpacked() {
  local label=$1 entry want
  [ "$code" = 1 ] || fail "$label: exit code $code, expected 1"
  want=$(for entry in "${nodes[@]}"; do
    echo "RPTS-${entry#* }.ZIP was not made: no netmail message for ${entry% *}"
  done
  echo
  echo "$time_line")
  tail -n 11 "$scratch/stdout" | diff -u <(echo "$want") - >/dev/null ||
    { fail "$label: the last lines differ (expected first):"; tail -n 11 "$scratch/stdout" | diff -u <(echo "$want") - || true; }
  [ -z "$(ls "$board/NETMAIL")" ] || fail "$label: messages left: $(ls "$board/NETMAIL" | tr '\n' ' ')"
  [ "$(reports_left)" = "$all_reports" ] || fail "$label: reports left: $(reports_left)"
  [ ! -e "$board/IN-PACK.BAT" ] || fail "$label: IN-PACK.BAT is still there"
}

fresh_board
set_key OUTBOUND 'C:\FD\OUTBOUND\'
code=0
run "$repo/contrib:$system_path" /D /M /T /G || code=$?
expect_every_node_unpacked "unmapped OUTBOUND"

fresh_board
rm -rf "$board/OUTBOUND"
code=0
run "$repo/contrib:$system_path" /D /M /T /G || code=$?
expect_every_node_unpacked "missing OUTBOUND"

fresh_board
read_only=true
if [ "$(id -u)" = 0 ]; then
  # Root writes through permissions: a read-only mount stands in.
  if mount -t tmpfs -o size=64k,ro tmpfs "$board/OUTBOUND" 2>/dev/null; then
    ro_mount=$board/OUTBOUND
  else
    read_only=false
  fi
else
  chmod 555 "$board/OUTBOUND"
fi
if $read_only; then
  code=0
  run "$repo/contrib:$system_path" /D /M /T /G || code=$?
  expect_every_node_unpacked "read-only OUTBOUND"
else
  echo "packing_outcome: skipped the read-only OUTBOUND (no mount as root)"
fi

fresh_board
code=0
run "$tools/not-executable:$system_path" /D /M /T /G || code=$?
expect_every_node_unpacked "PKZIP.EXE not executable"
grep -qxF "Bad command or file name" "$scratch/stdout" ||
  fail "PKZIP.EXE not executable: no \"Bad command or file name\""

fresh_board
code=0
run "$tools/failing:$system_path" /D /M /T /G || code=$?
expect_every_node_unpacked "PKZIP.EXE failing"

fresh_board
code=0
comspec=$scratch/no/COMMAND.COM run "$repo/contrib:$system_path" /D /M /T /G || code=$?
expect_every_node_unpacked "broken COMSPEC"
grep -qxF "DOS error 2" "$scratch/stdout" || fail "broken COMSPEC: no \"DOS error 2\""

fresh_board
code=0
run "$repo/contrib" /D /M /T /G || code=$?  # PKZIP.EXE, but no zip to do its work
expect_every_node_unpacked "zip missing"

# --- one archive that cannot be made ------------------------------------------------------------
fresh_board
mkdir "$board/OUTBOUND/RPTS-03.ZIP"
code=0
run "$repo/contrib:$system_path" /D /M /T /G || code=$?
[ "$code" = 1 ] || fail "one archive: exit code $code, expected 1"
printf '%s\n' "RPTS-03.ZIP was not made: no netmail message for 1:3645/15" "" "$time_line" |
  diff -u - <(tail -n 3 "$scratch/stdout") || fail "one archive: the last lines differ"
[ "$(grep -c 'was not made' "$scratch/stdout")" = 1 ] || fail "one archive: other nodes named"
# 1:3645/15 had 4.MSG, the third message of the run.
messages=$(cd "$board/NETMAIL" && ls | sort -n | tr '\n' ' ')
[ "$messages" = "2.MSG 3.MSG 5.MSG 6.MSG 7.MSG 8.MSG 9.MSG 10.MSG " ] ||
  fail "one archive: messages left: $messages"
[ "$(reports_left)" = "NDMSG-03.RPT RECVD-03.RPT SUMRY-03.RPT " ] ||
  fail "one archive: reports left: $(reports_left)"

# --- names the interpreter acts on --------------------------------------------------------------
fresh_board
mkdir -p "$board/OUT&BOX" "$tools/a&b"
cp "$repo/contrib/PKZIP.EXE" "$tools/a&b/"
set_key OUTBOUND 'OUT&BOX\'
code=0
run "$tools/a&b:$system_path" /D /M /T /G || code=$?
[ "$code" = 0 ] || fail "OUT&BOX: exit code $code, expected 0"
! grep -q "Bad command" "$scratch/stdout" || fail "OUT&BOX: a packing line was refused"
[ "$(ls "$board/OUT&BOX" | wc -l)" = 9 ] || fail "OUT&BOX holds: $(ls "$board/OUT&BOX" | tr '\n' ' ')"
[ -z "$(reports_left)" ] || fail "OUT&BOX: reports left: $(reports_left)"
[ "$(ls "$board/NETMAIL" | wc -l)" = 9 ] || fail "OUT&BOX: not every message is there"

# --- a net written with leading zeros -----------------------------------------------------------
fresh_board
printf 'Zero-padded areas\r\n1    LOCAL_CHAT   000100/3\r\n' >"$board/AREAS.BBS"
code=0
run "$repo/contrib:$system_path" /D /G || code=$?
[ "$code" = 0 ] || fail "1:000100/3: exit code $code, expected 0"
# destNode 3 at offset 166, destNet 100 at 174.
[ "$(od -An -tu2 -j166 -N2 "$board/NETMAIL/2.MSG" 2>/dev/null | tr -d ' ')" = 3 ] &&
  [ "$(od -An -tu2 -j174 -N2 "$board/NETMAIL/2.MSG" 2>/dev/null | tr -d ' ')" = 100 ] ||
  fail "1:000100/3: no message to node 100/3"
[ -f "$board/OUTBOUND/RPTS-01.ZIP" ] || fail "1:000100/3: no archive"

[ "$failed" = 0 ] && echo "packing_outcome: ok"
exit "$failed"
