#!/usr/bin/env bash
# /G end to end with the Windows program under Wine, on the sample board:
#
#   netmail_run_test.sh TALLIX.EXE PKZIP.EXE
#
# PKZIP.EXE (the stand-in of this folder) lies beside tallix.exe in C:\TALLIX, where the packer
# search finds it. Once with COMSPEC unset, so that the built-in interpreter runs IN-PACK.BAT,
# and once with COMSPEC naming Wine's cmd.exe, as on any Windows: each regular node gets one
# .MSG in NETMAIL and one RPTS-nn.ZIP in OUTBOUND holding exactly its reports, PKZIP was given
# "-m" and the archive's path, and the reports and IN-PACK.BAT are gone afterwards.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../lib.sh" tallix-wine-netmail
source "$(dirname "${BASH_SOURCE[0]}")/wine_host.sh"
repo=$(cd "$(dirname "$0")/../.." && pwd)
board=$scratch/BOARD
mkdir -p "$scratch/TALLIX"
cp "$1" "$scratch/TALLIX/tallix.exe"
cp "$2" "$scratch/TALLIX/PKZIP.EXE"
prefix=$(wine_prefix_for "$scratch")
cleanup() { WINEPREFIX=$prefix "$(dirname "$TALLIX_WINE")/wineserver" -k 2>/dev/null; true; }

nodes=(01 02 03 04 05 06 07 08 09)

# pack WHO: a /D /M /T /G run on a fresh board, checked.
pack() {
  fail_prefix="netmail_run ($1): "
  rm -rf "$board" "$scratch/TALLIX/PKZIP-ARGS.TXT"
  mkdir -p "$board"
  cp -R "$repo/examples/board/." "$board/"
  local code=0
  (cd "$board" && WINEPREFIX=$prefix TZ=UTC FAKETIME_DONT_FAKE_MONOTONIC=1 NO_FAKE_STAT=1 \
     frozen "2026-03-15 09:05:07" timeout 120 "$TALLIX_WINE" 'C:\TALLIX\tallix.exe' /D /M /T /G \
     >"$scratch/console.out" 2>"$scratch/stderr.out" </dev/null) || code=$?
  [ "$code" = 0 ] || { fail "exit code $code, expected 0"; cat "$scratch/console.out"; }

  local messages archives listed left calls
  messages=$(cd "$board/NETMAIL" && ls *.MSG 2>/dev/null | sort -n | tr '\n' ' ')
  [ "$messages" = "2.MSG 3.MSG 4.MSG 5.MSG 6.MSG 7.MSG 8.MSG 9.MSG 10.MSG " ] ||
    fail "messages in NETMAIL: $messages"
  grep -q -a 'TALLIX! v1.02/Win32' "$board/NETMAIL/2.MSG" || fail "2.MSG has no Win32 tag"
  for nn in "${nodes[@]}"; do
    if [ ! -f "$board/OUTBOUND/RPTS-$nn.ZIP" ]; then
      fail "RPTS-$nn.ZIP was not written"
      continue
    fi
    unzip -tq "$board/OUTBOUND/RPTS-$nn.ZIP" >/dev/null || fail "RPTS-$nn.ZIP is no valid zip"
    listed=$(unzip -Z1 "$board/OUTBOUND/RPTS-$nn.ZIP" | tr '\n' ' ')
    [ "$listed" = "RECVD-$nn.RPT NDMSG-$nn.RPT SUMRY-$nn.RPT " ] || fail "RPTS-$nn.ZIP holds: $listed"
  done
  archives=$(cd "$board/OUTBOUND" && ls | tr '\n' ' ')
  [ "$archives" = "RPTS-01.ZIP RPTS-02.ZIP RPTS-03.ZIP RPTS-04.ZIP RPTS-05.ZIP RPTS-06.ZIP RPTS-07.ZIP RPTS-08.ZIP RPTS-09.ZIP " ] ||
    fail "OUTBOUND holds: $archives"
  left=$(cd "$board" && ls | grep -E -i '\.RPT$|^IN-PACK|^\.tallix' || true)
  [ -z "$left" ] || fail "left in the board directory: $left"
  calls=$(grep -c -E '^-m .*OUTBOUND\\RPTS-0[1-9]\.ZIP RECVD-0[1-9]\.RPT NDMSG-0[1-9]\.RPT SUMRY-0[1-9]\.RPT' \
            "$scratch/TALLIX/PKZIP-ARGS.TXT" || true)
  [ "$calls" = 9 ] || { fail "PKZIP was called $calls times as expected, not 9:"; cat "$scratch/TALLIX/PKZIP-ARGS.TXT"; }
  grep -q 'ZIPing TALLIX! Reports for 1:3645/1' "$scratch/console.out" ||
    fail "IN-PACK.BAT's echo lines are not on the console"
}

# The built-in interpreter: no ComSpec in the prefix's system environment.
sed -i '/^"ComSpec"=/d' "$prefix/system.reg"
pack "built-in interpreter"
# Wine's cmd.exe, as COMSPEC names it on Windows.
cp "$WINEPREFIX/system.reg" "$prefix/system.reg"
pack "COMSPEC cmd.exe"
[ "$failed" = 0 ] && echo "netmail_run under Wine: ok (built-in interpreter and cmd.exe)"
exit "$failed"
