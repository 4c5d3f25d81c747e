#!/usr/bin/env bash
# The netmail messages of a /G run taken by a real FTN tosser (Debian's crashmail):
#
#   crashmail_test.sh TALLIX
#
# A netmail area of crashmail's configuration is the board's NETMAIL directory, its message
# names turned to lower case as a POSIX tosser reads them. crashmail's scan must export every
# message to its node (a point through its boss, addressed to the point by TOPT) with the node's
# archive attached. Then the first month's messages are deleted as sent, the next month's run
# writes new ones, and the scan must export those too: the numbering continues above the
# high-water mark crashmail keeps in 1.MSG.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" tallix-crashmail
fail_prefix="crashmail: "

tallix=$(realpath "$1")
repo=$(cd "$(dirname "$0")/.." && pwd)
board=$scratch/BOARD
ftn=$scratch/ftn

mkdir -p "$board" "$ftn"/{inbound,outbound,packets,temp,bad}
cp -R "$repo/examples/board/." "$board/"
cat >"$ftn/crashmail.prefs" <<PREFS
SYSOP "Martin Ashby"
LOGFILE "$ftn/crashmail.log"
LOGLEVEL 4
DUPEFILE "$ftn/dupes" 200
DUPEMODE IGNORE
INBOUND "$ftn/inbound"
OUTBOUND "$ftn/outbound"
TEMPDIR "$ftn/temp"
CREATEPKTDIR "$ftn/temp"
PACKETDIR "$ftn/packets"
STATSFILE "$ftn/stats"
MSG_HIGHWATER
AKA 1:3645/10
DOMAIN "FidoNet"
ROUTE "*:*/*.*" "*:*/*.*" 1:3645/10
NETMAIL "NETMAIL" 1:3645/10 MSG "$board/NETMAIL"
AREA "BAD" 1:3645/10 MSG "$ftn/bad"
PREFS

month() {  # the program's /G run, then the message names in lower case
  (cd "$board" && env -u COMSPEC PATH="$repo/contrib:$PATH" TZ=UTC TALLIX_DRIVES="C=$scratch" \
     ASAN_OPTIONS=verify_asan_link_order=0 LD_PRELOAD="$libfaketime" FAKETIME="$1" timeout 60 "$tallix" /D /M /T /G \
     >"$scratch/console.out" 2>&1 </dev/null) || fail "the run of $1 failed: $(tail -n 3 "$scratch/console.out")"
  local name
  for name in "$board"/NETMAIL/*.MSG; do
    mv "$name" "${name%.MSG}.msg"
  done
}
scan() {  # crashmail's export from the board directory, where OUTBOUND\ lies
  rm -rf "$ftn"/outbound* "$ftn/packets"/* "$ftn/crashmail.log"
  mkdir -p "$ftn/outbound"
  (cd "$board" && crashmail SETTINGS "$ftn/crashmail.prefs" SCAN >"$ftn/scan.out" 2>&1) ||
    fail "crashmail SCAN failed: $(tail -n 5 "$ftn/scan.out")"
}

# Node, report number, and the flow file of the node that takes its mail (a point's boss).
routes=("1:3645/1 01 outbound/0e3d0001" "1:3645/12 02 outbound/0e3d000c"
        "1:3645/15 03 outbound/0e3d000f" "1:3645/22 04 outbound/0e3d0016"
        "1:3645/22.3 07 outbound/0e3d0016" "1:3646/5 05 outbound/0e3e0005"
        "1:3646/9 06 outbound/0e3e0009" "2:255/7 08 outbound.002/00ff0007"
        "2:255/8 09 outbound.002/00ff0008")

check_export() {  # MONTH FIRST-MESSAGE-NUMBER
  local number=$2 entry node nn flow
  grep -q "^= .* ${#routes[@]} messages exported" "$ftn/crashmail.log" ||
    fail "$1: crashmail did not export ${#routes[@]} messages: $(grep exported "$ftn/crashmail.log")"
  for entry in "${routes[@]}"; do
    read -r node nn flow <<<"$entry"
    grep -q "Exporting message #$number from \"TALLIX! v1.02/POSIX\" to \"SysOp\" at $node\$" \
      "$ftn/crashmail.log" || fail "$1: message $number was not exported to $node"
    local attached
    attached=$(grep -h "RPTS-$nn.ZIP" "$ftn/$flow".?lo 2>/dev/null | head -n 1 || true)
    if [ -z "$attached" ]; then
      fail "$1: RPTS-$nn.ZIP is not attached in the flow file for $node"
    else
      local listed
      listed=$(unzip -Z1 "${attached#^}" | tr '\n' ' ')
      [ "$listed" = "RECVD-$nn.RPT NDMSG-$nn.RPT SUMRY-$nn.RPT " ] ||
        fail "$1: the file attached for $node holds: $listed"
    fi
    grep -q "SysOp" "$ftn/$flow".?ut 2>/dev/null || fail "$1: no netmail packet for $node"
    number=$((number + 1))
  done
  # The point's message travels in its boss's packet, addressed to the point.
  grep -aq $'\x01TOPT 3\r' "$ftn/outbound/0e3d0016".?ut || fail "$1: the point's TOPT line is lost"
}

month "2026-03-15 09:05:07"
scan
check_export March 2

# The mailer sent them and the tosser killed them; 1.msg keeps the high-water mark.
rm -f "$board"/NETMAIL/{2,3,4,5,6,7,8,9,10}.msg
[ -f "$board/NETMAIL/1.msg" ] || fail "crashmail kept no high-water mark in 1.msg"
month "2026-04-15 09:05:07"
messages=$(cd "$board/NETMAIL" && ls *.msg | sort -n | tr '\n' ' ')
[ "$messages" = "1.msg 11.msg 12.msg 13.msg 14.msg 15.msg 16.msg 17.msg 18.msg 19.msg " ] ||
  fail "April: messages in NETMAIL: $messages"
scan
check_export April 11

[ "$failed" = 0 ] && echo "crashmail: ok"
exit "$failed"
