#!/usr/bin/env bash
# The fault table: every file the program reads, creates, appends, erases or renames, put in the
# way of each fault a board can meet, one run of the program per row.
#
#   fault_table.sh TALLIX [--no-fd-limits]
#
# --no-fd-limits leaves out the rows that limit the open files (a sanitizer's runtime needs
# handles of its own and fails first).
#
# Each row names the file and the fault, the arguments, what must come of it:
#   ok                  exit 0 and neither an error box nor a runtime error
#   box NNN FILE        exit 1 and the error box NNN naming FILE, and its line on standard
#                       error ("tallix: ... (DOS error NNN)")
#   runtime NNN FILE    exit NNN and "Runtime error NNN at FILE.", and its line on standard
#                       error ("tallix: ... (runtime error NNN)")
#   says NNN TEXT       exit NNN and the line TEXT
# and the setup that puts the fault in place inside a fresh copy of the board. FILE is completed
# with C:\BOARD\ unless it carries a drive. After every row the log and every input file still
# hold what they held before the run (after a complete split, the .BAK holds the log).
#
# Outputs are all made in the current directory, so "missing directory" has rows for the inputs
# named with a path (/L:, /A:) only, and "missing file" is the ordinary case for an output.
# Files that cannot be written, the full small disk and the read-only board use mounts when run
# as root (as CI does); elsewhere a read-only file stands in for the first and the others are
# skipped.
set -u
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" tallix-faults

tallix=$(realpath "$1")
env_program=$(command -v env)
fd_limits=true
[ "${2:-}" = --no-fd-limits ] && fd_limits=false
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
board=$scratch/BOARD
mounts=()
cleanup() {
  local path
  chattr -R -i "$board" 2>/dev/null
  for path in "${mounts[@]}"; do umount "$path" 2>/dev/null; done
  [ -d "$scratch/RO" ] && chmod u+w "$scratch/RO"
}

# The sample board with a node exclusion list and one April session, so that a split keeps a
# month file (QP-0394.LOG) and makes the April lines the new log.
original=$scratch/original
mkdir -p "$original"
cp -R "$repo/examples/board/." "$original/"
rm -f "$original"/*.md
printf '2:255/8\r\n' >"$original/EX-NODES.LST"
printf 'Start Time:  08:00:00  04/02/1994  Sat\r\n!  Processing: 5A2C0101.PKT - 1200 bytes\r\n!  From: 1:3645/1  To: 1:3645/10  (Type 2+)\r\n#    Conf: DOS_HELP                   Tossed:     2   Forward:     4\r\nEnd Time:    08:00:09  04/02/1994  Elapsed 00:00:09\r\n' \
  >>"$original/QP.LOG"
page=$(($(getconf PAGESIZE) / 1024))
small_disk_pages=1
for path in "$original"/*; do
  [ -f "$path" ] && small_disk_pages=$((small_disk_pages + ($(stat -c %s "$path") + page * 1024 - 1) / (page * 1024)))
done
inputs=(QP.CFG AREAS.BBS EX-NODES.LST EX-CONFS.LST QP.LOG)
log_sum=$(sha256sum <"$original/QP.LOG")
full_run=(/D /H /M /T)

is_root=false
[ "$(id -u)" = 0 ] && is_root=true
can_mount=false
if $is_root; then
  probe=$scratch/probe
  mkdir -p "$probe"
  if mount -t tmpfs -o size=64k tmpfs "$probe" 2>/dev/null; then
    can_mount=true
    umount "$probe"
  fi
  rmdir "$probe"
fi

# A directory whose files cannot be written or removed: C:\RO holds LOCKED and a copy of the log.
ro=$scratch/RO
mkdir -p "$ro"
if $can_mount; then
  mount -t tmpfs -o size=256k tmpfs "$ro" && mounts+=("$ro")
  echo locked >"$ro/LOCKED"
  cp "$original/QP.LOG" "$ro/QP.LOG"
  mount -o remount,ro "$ro"
elif ! $is_root; then
  echo locked >"$ro/LOCKED"
  cp "$original/QP.LOG" "$ro/QP.LOG"
  chmod 444 "$ro/LOCKED" "$ro/QP.LOG"
  chmod 555 "$ro"
else
  ro=
fi
# Whether files here can be made immutable (a .BAK that cannot be erased).
can_lock=false
if $is_root; then
  touch "$scratch/lock-probe"
  chattr +i "$scratch/lock-probe" 2>/dev/null && can_lock=true
  chattr -i "$scratch/lock-probe" 2>/dev/null
  rm -f "$scratch/lock-probe"
fi
export ro

passed=0
failed=0
skipped=0

fresh_board() {
  local where=$1
  chattr -R -i "$board" 2>/dev/null
  if [ -d "$board" ] && mountpoint -q "$board"; then
    umount "$board"
    mounts=("${mounts[@]/$board/}")
  fi
  rm -rf "$board"
  mkdir -p "$board"
  case $where in
    small-disk)
      # Room for the board and one page more: the first output to take a page gets it, the
      # next one finds the disk full.
      mount -t tmpfs -o size=$((small_disk_pages * page))k tmpfs "$board" && mounts+=("$board")
      ;;
    read-only)
      mount -t tmpfs -o size=128k tmpfs "$board" && mounts+=("$board")
      ;;
  esac
  cp -R "$original/." "$board/"
  [ "$where" = read-only ] && mount -o remount,ro "$board"
}

# [watch=NAMES] [packer=none] row FILE FAULT ARGS EXPECT SETUP [NEEDS]
#   ARGS: the arguments, blank-separated; SETUP: shell lines run in the board first;
#   watch: further files that hold the log or an input in this row and must stay as they are;
#   packer=none: PATH is /usr/bin:/bin alone, without contrib/PKZIP.EXE and without the
#     caller's PATH, where a PKZIP.EXE may be (every other row has contrib/ first, for /G);
#   NEEDS: "ro" (the C:\RO directory), "mount" (root mounts), "lock" (immutable files),
#   "fd:N" (the run limited to N open files), "small-disk", "read-only" (the board on such a
#   disk); several blank-separated.
row() {
  local file=$1 fault=$2 args=$3 expect=$4 setup=$5 needs=${6:-}
  local label="$file, $fault" where=normal fd_limit= need
  for need in $needs; do
    case $need in
      ro) [ -n "$ro" ] || { skip "$label"; return; } ;;
      mount) $can_mount || { skip "$label"; return; } ;;
      lock) $can_lock || { skip "$label"; return; } ;;
      fd:*)
        $fd_limits || { skip "$label"; return; }
        fd_limit=${need#fd:}
        ;;
      small-disk | read-only)
        $can_mount || { skip "$label"; return; }
        where=$need
        ;;
    esac
  done
  fresh_board "$where"
  if [ -n "$setup" ] && ! (cd "$board" && eval "$setup"); then
    report_failure "$label" "setup failed"
    return
  fi
  # What every input holds once the fault is in place.
  declare -A before=()
  local input sum
  for input in "${inputs[@]}" ${watch:-}; do
    if [ -f "$board/$input" ] && sum=$(sha256sum <"$board/$input" 2>/dev/null); then
      before[$input]=$sum
    fi
  done

  local -a argv=()
  read -r -a argv <<<"$args"
  local out=$scratch/console.out code
  (
    cd "$board" || exit 99
    if [ -n "$fd_limit" ]; then
      # Handles the test runner left open would count against the limit.
      for fd in $(ls /proc/$BASHPID/fd); do
        [ "$fd" -gt 2 ] && eval "exec $fd>&-" 2>/dev/null
      done
      ulimit -n "$fd_limit"
    fi
    path=$repo/contrib:$PATH
    [ "${packer:-}" = none ] && path=/usr/bin:/bin
    PATH=$path TALLIX_DRIVES="C=$scratch" ASAN_OPTIONS=verify_asan_link_order=0 \
      exec "$env_program" -u COMSPEC "$tallix" "${argv[@]}"
  ) >"$out" 2>&1 </dev/null
  code=$?

  local problems=() kind number name want_code
  read -r kind number name <<<"$expect"
  [ -n "${name:-}" ] && [ "$kind" != says ] && [[ $name != *:* ]] && name="C:\\BOARD\\$name"
  case $kind in
    ok)
      want_code=0
      grep -q 'ERROR CODE\|Runtime error\|An unexpected error' "$out" &&
        problems+=("an error was reported")
      ;;
    box)
      want_code=1
      grep -qF "ERROR CODE : $number - " "$out" || problems+=("no error box $number")
      grep -qF "Assoc File : $name " "$out" || problems+=("the box does not name $name")
      grep -q "^tallix: .* (DOS error $number)\$" "$out" || problems+=("no line on standard error")
      ;;
    runtime)
      want_code=$number
      grep -qxF "Runtime error $number at ${name#C:\\BOARD\\}." "$out" ||
        problems+=("no \"Runtime error $number at ${name#C:\\BOARD\\}.\"")
      grep -q "^tallix: .* (runtime error $number)\$" "$out" || problems+=("no line on standard error")
      ;;
    says)
      want_code=$number
      grep -qxF "$name" "$out" || problems+=("no line \"$name\"")
      ;;
  esac
  [ "$code" = "$want_code" ] || problems+=("exit code $code, expected $want_code")

  for input in "${!before[@]}"; do
    local now=$board/$input
    # A complete split keeps the log as the .BAK and makes its last month the new log.
    if [ "$input" = QP.LOG ] && [ "$code" = 0 ] && [[ " ${argv[*]} " == *" /S "* ]]; then
      now=$board/QP.BAK
    fi
    if ! [ -f "$now" ] || [ "$(sha256sum <"$now" 2>/dev/null)" != "${before[$input]}" ]; then
      problems+=("$input is changed")
    fi
  done
  if [ "$log_sum" != "$(sha256sum <"$original/QP.LOG")" ]; then
    problems+=("the original log is changed")
  fi
  if [ ${#problems[@]} -eq 0 ]; then
    passed=$((passed + 1))
  else
    report_failure "$label" "${problems[@]}"
    sed 's/^/    | /' "$out" | tail -n 16
  fi
}

skip() {
  echo "skipped: $1"
  skipped=$((skipped + 1))
}

report_failure() {
  local label=$1
  shift
  echo "FAILED: $label: $*"
  failed=$((failed + 1))
}

# The board's own runs first: every file missing that may be missing, nothing in the way.
row "every output" "missing file" "${full_run[*]}" ok ""
row "every output, .BBS form" "missing file" "/C ${full_run[*]}" ok ""
row "month files and .BAK" "missing file" "/S" ok ""
row "QP.BAK" "an old backup" "/S" ok "echo old >QP.BAK"

# Inputs.
row QP.CFG "missing file" "" "box 002 QP.CFG" "rm QP.CFG"
row QP.CFG "directory in its place" "" "box 005 QP.CFG" "rm QP.CFG && mkdir QP.CFG"
row QP.CFG "cannot be read" "" "box 100 QP.CFG" "rm QP.CFG && ln -s /proc/self/mem QP.CFG"
row QP.CFG "read-only" "" ok "chmod 444 QP.CFG"
row AREAS.BBS "missing file" "" "box 002 AREAS.BBS" "rm AREAS.BBS"
row AREAS.BBS "missing directory" '/A:C:\NODIR\AREAS.BBS' 'box 003 C:\NODIR\AREAS.BBS' ""
row AREAS.BBS "directory in its place" "" "box 005 AREAS.BBS" "rm AREAS.BBS && mkdir AREAS.BBS"
row AREAS.BBS "cannot be read" "" "box 100 AREAS.BBS" "rm AREAS.BBS && ln -s /proc/self/mem AREAS.BBS"
row AREAS.BBS "read-only" "" ok "chmod 444 AREAS.BBS"
row AREAS.BBS "too many open files" "" "box 004 AREAS.BBS" "" fd:5
for list in EX-NODES.LST EX-CONFS.LST; do
  row $list "missing file" "" ok "rm $list"
  row $list "directory in its place" "" ok "rm $list && mkdir $list"
  row $list "cannot be read" "" "box 100 $list" "rm $list && ln -s /proc/self/mem $list"
  row $list "read-only" "" ok "chmod 444 $list"
done
for run in "" "/S"; do
  row QP.LOG "missing file${run:+, $run}" "$run" "box 002 QP.LOG" "rm QP.LOG"
  row QP.LOG "missing directory${run:+, $run}" "/L:C:\\NODIR\\QP.LOG $run" 'box 003 C:\NODIR\QP.LOG' ""
  row QP.LOG "directory in its place${run:+, $run}" "$run" "box 005 QP.LOG" "rm QP.LOG && mkdir QP.LOG"
  row QP.LOG "cannot be read${run:+, $run}" "$run" "box 100 QP.LOG" "rm QP.LOG && ln -s /proc/self/mem QP.LOG"
done
row QP.LOG "read-only" "" ok "chmod 444 QP.LOG"
row QP.LOG "read-only, /S" "/S" ok "chmod 444 QP.LOG"
row QP.LOG "on a read-only disk" '/L:C:\RO\QP.LOG' ok "" ro
# The split cannot move the log away: the months are written, the log stays where it was.
# The backup is made, then the last month cannot take the log's place: the log stays whole.
row QP.LOG "on a read-only disk, /S" '/L:C:\RO\QP.LOG /S' "box 005 QP-0494.LOG" "" ro

# Outputs of a full run, each in the way of every fault.
outputs=(TALLIX1.ASC TALLIX2.ASC TALLIX3.ASC TALLIX4.ASC TALLIX5.ASC RECVD-01.RPT DTL-HUB.RPT
  NDMSG-01.RPT SUMRY-01.RPT)
for output in "${outputs[@]}" TALLIX1.BBS TALLIX5.BBS; do
  run=${full_run[*]}
  [[ $output == *.BBS ]] && run="/C $run"
  # The RECVD lines go out through the deferred output, whose failed writes show the box.
  full="runtime 101 $output"
  [[ $output == RECVD-* ]] && full="box 101 $output"
  row $output "directory in its place" "$run" "box 005 $output" "mkdir $output"
  row $output "cannot be written" "$run" "box 005 $output" "ln -s \"\$ro/LOCKED\" $output" ro
  row $output "full disk (/dev/full)" "$run" "$full" "ln -s /dev/full $output"
  row $output "symbolic link to the log" "$run" "box 005 $output" "ln -s QP.LOG $output"
  row $output "hard link to the log" "$run" "box 005 $output" "ln QP.LOG $output"
done
watch=tallix1.asc row TALLIX1.ASC "the log's name in another case" "${full_run[*]}" "box 005 TALLIX1.ASC" \
  "mv QP.LOG tallix1.asc && sed -i 's/QP.LOG/tallix1.asc/' QP.CFG"
row "the board" "read-only disk" "${full_run[*]}" "box 005 RECVD-01.RPT" "" read-only
row "the board" "read-only disk, no /D" "" "box 005 TALLIX1.ASC" "" read-only
row "the board" "small full disk" "${full_run[*]}" "box 101 RECVD-02.RPT" "" small-disk
row "the board" "small full disk, no /D" "/H /M /T" "runtime 101 TALLIX2.ASC" "" small-disk
# The board's lock and the log stay open through the run; the area list stays open while it
# creates the RECVD reports; every other file is open alone. With five handles (the loader
# takes the fourth before main, so QP.CFG never meets the limit) the area list is refused, with
# six the first RECVD report, and seven are enough for every output.
row RECVD-01.RPT "too many open files" "/D" "box 004 RECVD-01.RPT" "" fd:6
row "every output" "seven open files" "${full_run[*]}" ok "" fd:7

# Files of /G: the netmail messages (numbered after the highest name in NETMAIL, and never
# over an existing one), IN-PACK.BAT, and the archives PKZIP writes into OUTBOUND.
netmail_run="${full_run[*]} /G"
row "every output, /G" "missing file" "$netmail_run" ok ""
row "n.MSG" "missing directory" "$netmail_run" 'box 003 NETMAIL\2.MSG' "rm -rf NETMAIL"
row "n.MSG" "directory in its place" "$netmail_run" ok "mkdir NETMAIL/2.MSG"
row "n.MSG" "cannot be written" "$netmail_run" 'box 005 NETMAIL\2.MSG' \
  "rm -rf NETMAIL && ln -s \"\$ro\" NETMAIL" ro
row IN-PACK.BAT "directory in its place" "$netmail_run" "box 005 IN-PACK.BAT" "mkdir IN-PACK.BAT"
row IN-PACK.BAT "cannot be written" "$netmail_run" "box 005 IN-PACK.BAT" \
  "ln -s \"\$ro/LOCKED\" IN-PACK.BAT" ro
row IN-PACK.BAT "full disk (/dev/full)" "$netmail_run" "runtime 101 IN-PACK.BAT" \
  "ln -s /dev/full IN-PACK.BAT"
row IN-PACK.BAT "symbolic link to the log" "$netmail_run" "box 005 IN-PACK.BAT" "ln -s QP.LOG IN-PACK.BAT"
row IN-PACK.BAT "hard link to the log" "$netmail_run" "box 005 IN-PACK.BAT" "ln QP.LOG IN-PACK.BAT"
row RPTS-01.ZIP "symbolic link to the log" "$netmail_run" 'box 005 OUTBOUND\RPTS-01.ZIP' \
  "ln -s ../QP.LOG OUTBOUND/RPTS-01.ZIP"
row RPTS-01.ZIP "hard link to the log" "$netmail_run" 'box 005 OUTBOUND\RPTS-01.ZIP' \
  "ln QP.LOG OUTBOUND/RPTS-01.ZIP"
packer=none row PKZIP.EXE "missing file" "$netmail_run" "says 1 PKZIP.EXE utility was NOT FOUND!" ""

# Files of the split: the month file that stays (QP-0394.LOG), the last month that becomes the
# log (QP-0494.LOG), the backup that is erased and renamed onto.
for month in QP-0394.LOG QP-0494.LOG; do
  row $month "directory in its place" "/S" "box 005 $month" "mkdir $month"
  row $month "cannot be written" "/S" "box 005 $month" "ln -s \"\$ro/LOCKED\" $month" ro
  row $month "full disk (/dev/full)" "/S" "box 101 $month" "ln -s /dev/full $month"
  row $month "symbolic link to the log" "/S" "box 005 $month" "ln -s QP.LOG $month"
  row $month "hard link to the log" "/S" "box 005 $month" "ln QP.LOG $month"
done
row QP-0394.LOG "too many open files" "/S" "box 004 QP-0394.LOG" "" fd:5
row QP.BAK "directory in its place" "/S" "box 005 QP.BAK" "mkdir QP.BAK"
row QP.BAK "cannot be erased" "/S" "box 005 QP.BAK" 'echo old >QP.BAK && chattr +i QP.BAK' lock
row QP.BAK "symbolic link to the log" "/S" "box 005 QP.BAK" "ln -s QP.LOG QP.BAK"
row QP.BAK "hard link to the log" "/S" "box 005 QP.BAK" "ln QP.LOG QP.BAK"
watch=QP.BAK row QP.BAK "the log itself" '/L:QP.BAK /S' "box 005 QP.BAK" "mv QP.LOG QP.BAK"
row "month files" "read-only disk" "/S" "box 005 QP-0394.LOG" "" read-only
row "month files" "small full disk" "/S" "box 101 QP-0394.LOG" "" small-disk

echo "fault table: $passed rows passed, $failed failed, $skipped skipped"
[ "$failed" = 0 ]
