#!/usr/bin/env bash
# The monthly split killed at random moments never loses the sysop's log:
#
#   split_kill_test.sh TALLIX [runs] [size-MB]        (defaults: 40 runs, a 6 MB log)
#
# Writes a log of many months (crossing into 2000), splits a copy of it once to the end to learn
# how long a split takes and to check its result, then many times starts `tallix /S` on a fresh
# copy and kills it with SIGKILL after a random delay within that time. After every kill either
# the log is untouched, or the .BAK holds the whole log and every month file holds its month,
# the last month under the log's name or still under its QP-mmyy.LOG name.
set -euo pipefail

tallix=$(realpath "$1")
runs=${2:-40}
size_mb=${3:-6}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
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

new_board() {
  rm -rf "$board"
  mkdir -p "$board"
  printf 'ZONE 1\r\nADDRESS 123/456\r\nLOG QP.LOG\r\n' >"$board/QP.CFG"
  cp "$original" "$board/QP.LOG"
}

# Nothing lost: the log untouched, or the backup and every month file complete.
check_board() {
  local label=$1 month
  if [[ -f $board/QP.LOG ]] && cmp -s "$original" "$board/QP.LOG"; then
    untouched=$((untouched + 1))
    return 0
  fi
  if ! [[ -f $board/QP.BAK ]] || ! cmp -s "$original" "$board/QP.BAK"; then
    echo "$label: the log is changed or gone, and QP.BAK does not hold it" >&2
    return 1
  fi
  for month in "${months[@]}"; do
    local file=$board/$month
    if [[ $month == "$last" && ! -f $file ]]; then file=$board/QP.LOG; fi
    if ! [[ -f $file ]] || ! cmp -s "$want/$month" "$file"; then
      echo "$label: $(basename "$file") does not hold the lines of $month" >&2
      return 1
    fi
  done
  split_done=$((split_done + 1))
}

# One whole split: its result, and how long it takes.
untouched=0
split_done=0
new_board
start=$(date +%s%N)
(cd "$board" && "$tallix" /S >/dev/null 2>&1)
duration_ns=$(($(date +%s%N) - start))
check_board "uninterrupted split"
if [[ -f $board/$last ]] || ! cmp -s "$want/$last" "$board/QP.LOG"; then
  echo "uninterrupted split: the last month did not become QP.LOG" >&2
  exit 1
fi

# Kills spread over the whole split and a little beyond it, each at a random point of its slice.
failures=0
untouched=0
split_done=0
for ((i = 0; i < runs; i++)); do
  new_board
  slice=$((duration_ns * 12 / 10 / runs))
  delay_ns=$((slice * i + (RANDOM * 32768 + RANDOM) % (slice + 1)))
  delay=$(printf '%d.%09d' $((delay_ns / 1000000000)) $((delay_ns % 1000000000)))
  (cd "$board" && exec "$tallix" /S >/dev/null 2>&1) &
  pid=$!
  sleep "$delay"
  kill -KILL "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  check_board "run $i, killed after ${delay}s" || failures=$((failures + 1))
done

if ((failures > 0)); then
  echo "$failures of $runs killed splits lost lines of the log" >&2
  exit 1
fi
echo "split_survives_kill: $runs splits of ${#months[@]} months killed, nothing lost:" \
  "$untouched with the log untouched, $split_done with the split complete" \
  "(a whole split takes $((duration_ns / 1000000)) ms)"
