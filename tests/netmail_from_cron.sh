# Sourced by the install and package tests: /G as cron runs it, on a copy of the installed sample
# board, with nothing in the environment but PATH=/usr/bin:/bin. The installed program must find
# the installed packer by itself, and the packer Info-ZIP's zip along that PATH: every regular
# node's reports end in its archive and each node has its message.
#
#   netmail_from_cron PROGRAM BOARD SCRATCH
#
# Prints one line per problem, prefixed by the caller's fail function; returns nonzero on any.
netmail_from_cron() {
  local program=$1 installed_board=$2 scratch=$3 problems=0
  local board=$scratch/cron-board out=$scratch/cron-board.out code archives left
  problem() {
    fail "/G under env -i PATH=/usr/bin:/bin: $*"
    problems=1
  }
  rm -rf "$board"
  cp -R "$installed_board" "$board"
  (cd "$board" && env -i PATH=/usr/bin:/bin "$program" /D /M /T /G > "$out" 2>&1 < /dev/null)
  code=$?
  if [ "$code" != 0 ]; then
    problem "exit status $code:"
    sed 's/^/    | /' "$out" | tail -n 12
  fi
  archives=$(cd "$board/OUTBOUND" && ls | tr '\n' ' ')
  [ "$archives" = "RPTS-01.ZIP RPTS-02.ZIP RPTS-03.ZIP RPTS-04.ZIP RPTS-05.ZIP RPTS-06.ZIP RPTS-07.ZIP RPTS-08.ZIP RPTS-09.ZIP " ] ||
    problem "OUTBOUND holds: $archives"
  [ "$(unzip -Z1 "$board/OUTBOUND/RPTS-07.ZIP" 2>&1 | tr '\n' ' ')" = "RECVD-07.RPT NDMSG-07.RPT SUMRY-07.RPT " ] ||
    problem "RPTS-07.ZIP does not hold the three reports of node 07"
  [ "$(cd "$board/NETMAIL" && ls ./*.MSG 2>/dev/null | wc -l)" = 9 ] ||
    problem "NETMAIL holds: $(ls "$board/NETMAIL" | tr '\n' ' ')"
  left=$(cd "$board" && ls | grep -E '\.RPT$|^IN-PACK' || true)
  [ -z "$left" ] || problem "left in the board directory: $left"
  return "$problems"
}
