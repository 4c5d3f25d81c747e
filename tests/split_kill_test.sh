#!/usr/bin/env bash
# The monthly split killed at random moments never loses the sysop's log:
#
#   split_kill_test.sh TALLIX [runs] [size-MB]        (defaults: 40 runs, a 6 MB log)
#
# Writes a log of many months (crossing into 2000), splits a copy of it once to the end to learn
# how long a split takes and to check its result, then many times starts `tallix /S` on a fresh
# copy and kills it with SIGKILL after a random delay within that time; once with the log on the
# board, once with it on another file system. After every kill the log's name holds the old log
# byte for byte or the whole new log (the last month), a QP.BAK is always the whole log, and
# once the log is the new one every other month is in its file.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" tallix-split-kill

tallix=$(realpath "$1")
runs=${2:-40}
size_mb=${3:-6}
original=$scratch/original.log
want=$scratch/want
board=$scratch/BOARD
mkdir -p "$want"

# Sessions every day from October 1998 to March 2001, with a few lines before the first one;
# every line ends in CR LF and is shorter than 80 characters.
awk -v bytes=$((size_mb * 1048576)) 'BEGIN {
  days = 0; split("31 28 31 30 31 30 31 31 30 31 30 31", length_of)
  for (y = 1998; y <= 2001; y++) for (m = 1; m <= 12; m++) {
    if ((y == 1998 && m < 10) || (y == 2001 && m > 3)) continue
    n = length_of[m] + (m == 2 && y % 4 == 0)
    for (d = 1; d <= n; d++) date[++days] = sprintf("%02d/%02d/%04d", m, d, y)
  }
  per_session = int(bytes / days / 46); if (per_session < 1) per_session = 1
  printf "  Purging old entries from the dupe base (500 kept)\r\n\r\n"
  for (i = 1; i <= days; i++) {
    printf "Start Time:  %02d:%02d:%02d  %s  Mon\r\n", i % 24, i % 60, i % 47, date[i]
    for (j = 1; j <= per_session; j++)
      printf "#    Conf: AREA%04d  Tossed: %6d   line %d\r\n", j % 188, i * j % 99991, j
  }
}' >"$original"

# The split as it must come out, worked out here on its own: a file per month of the four-digit
# year, each starting with 78 "-", the lines before the first session in none of them.
awk -F '[ /]+' -v dir="$want" 'BEGIN { rule = sprintf("%78s", ""); gsub(/ /, "-", rule) }
  /^Start Time:/ {
    key = $6 $4
    if (key > latest) {
      latest = key
      if (file != "") close(file)
      name = "QP-" $4 substr($6, 3, 2) ".LOG"; file = dir "/" name
      print name >(dir "/ORDER")
      printf "%s\r\n", rule >file
    }
  }
  file != "" { print >file }' "$original"
mapfile -t months <"$want/ORDER"
last=${months[${#months[@]} - 1]}
if ((${#months[@]} < 24)); then
  echo "the generated log holds only ${#months[@]} months" >&2
  exit 1
fi

# The board, with its log in `$log_dir` (the board itself, or another file system as drive D).
new_board() {
  rm -rf "$board" "$log_dir/QP.LOG"
  mkdir -p "$board"
  find "$log_dir" -maxdepth 1 -name '.tallix-*' -delete
  printf 'ZONE 1\r\nADDRESS 123/456\r\nLOG %s\r\n' "$log_name" >"$board/QP.CFG"
  cp "$original" "$log_dir/QP.LOG"
}

# The log's name holds the old log or the whole new one, never anything else; a backup is
# always the whole log; once the log is the new one, every month file holds its month.
check_board() {
  local label=$1 month log=$log_dir/QP.LOG
  if [[ -f $board/QP.BAK ]] && ! cmp -s "$original" "$board/QP.BAK"; then
    echo "$label: QP.BAK does not hold the whole log" >&2
    return 1
  fi
  if [[ -f $log ]] && cmp -s "$original" "$log"; then
    untouched=$((untouched + 1))
    return 0
  fi
  if ! [[ -f $log ]] || ! cmp -s "$want/$last" "$log"; then
    echo "$label: the log's name holds neither the old log nor the whole new one" >&2
    return 1
  fi
  if ! [[ -f $board/QP.BAK ]]; then
    echo "$label: the log is the new one, and there is no QP.BAK" >&2
    return 1
  fi
  for month in "${months[@]}"; do
    [[ $month == "$last" ]] && continue
    if ! [[ -f $board/$month ]] || ! cmp -s "$want/$month" "$board/$month"; then
      echo "$label: $month does not hold the lines of its month" >&2
      return 1
    fi
  done
  split_done=$((split_done + 1))
}

# One whole split to learn how long it takes, then `runs` splits killed at points spread over
# that time and a little beyond it, each at a random point of its slice.
kill_splits() {
  local where=$1
  untouched=0
  split_done=0
  new_board
  local start duration_ns
  start=$(date +%s%N)
  (cd "$board" && TALLIX_DRIVES=$drives "$tallix" /S >/dev/null 2>&1)
  duration_ns=$(($(date +%s%N) - start))
  check_board "uninterrupted split, $where"
  if ((split_done != 1)) || [[ -f $board/$last ]]; then
    echo "uninterrupted split, $where: the last month did not become the log" >&2
    exit 1
  fi

  local failures=0 i slice delay_ns delay pid
  untouched=0
  split_done=0
  for ((i = 0; i < runs; i++)); do
    new_board
    slice=$((duration_ns * 12 / 10 / runs))
    delay_ns=$((slice * i + (RANDOM * 32768 + RANDOM) % (slice + 1)))
    delay=$(printf '%d.%09d' $((delay_ns / 1000000000)) $((delay_ns % 1000000000)))
    (cd "$board" && TALLIX_DRIVES=$drives exec "$tallix" /S >/dev/null 2>&1) &
    pid=$!
    sleep "$delay"
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    check_board "$where, run $i, killed after ${delay}s" || failures=$((failures + 1))
  done
  if ((failures > 0)); then
    echo "$failures of $runs killed splits ($where) lost lines of the log" >&2
    exit 1
  fi
  echo "split_survives_kill, $where: $runs splits of ${#months[@]} months killed, nothing lost:" \
    "$untouched with the log untouched, $split_done with the split complete" \
    "(a whole split takes $((duration_ns / 1000000)) ms)"
}

log_dir=$board
log_name=QP.LOG
drives=
kill_splits "the log on the board"

# The log on another file system: the backup and the new log are copies there. A small tmpfs
# when this runs as root, else /dev/shm when it is another file system.
other=$scratch/other
mkdir -p "$other"
if [[ $(id -u) == 0 ]] && mount -t tmpfs -o size=$((size_mb * 4))m tallix-split "$other" 2>/dev/null; then
  cleanup() { umount "$other" 2>/dev/null; }
elif [[ $(stat -c %d /dev/shm 2>/dev/null) != "$(stat -c %d "$scratch")" ]]; then
  other=$(mktemp -d /dev/shm/tallix-split-XXXXXX)
  cleanup() { rm -rf "$other"; }
else
  echo "split_survives_kill: no second file system, the log elsewhere is not tried"
  exit 0
fi
log_dir=$other
log_name='D:\QP.LOG'
drives="D=$other"
kill_splits "the log on another file system"
