#!/usr/bin/env bash
# A board left to run on its own, with the tosser and other runs busy beside it:
#
#   unattended_test.sh TALLIX BOARD CONTRIB
#
# - sessions the tosser appends while /S works are all in the new log, each once;
# - a second run while one runs (/S beside /S, /D /M /T /G beside the same) stops with the 005
#   box naming the log and exit code 1, and the first writes what it writes alone;
# - a lower-case qp.log is still qp.log after /S; a log that is a named pipe is not split;
# - a write beyond `ulimit -f` is the runtime error 101;
# - SIGUSR1 on a terminal (tmux) leaves the shell's screen and a visible cursor.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" tallix-unattended
fail_to=stderr

tallix=$(realpath "$1")
board_source=$(realpath "$2")
contrib=$(realpath "$3")
socket=tallix-unattended-$$
children=()
tm() { tmux -L "$socket" -f /dev/null "$@"; }
cleanup() {
  local pid
  for pid in "${children[@]}"; do kill -CONT "$pid" 2>/dev/null || true; kill "$pid" 2>/dev/null || true; done
  tm kill-server 2>/dev/null || true
}

# A log of January to March 1993 of about `$1` MB, every day a session of numbered lines.
make_log() {
  awk -v bytes=$(($1 * 1048576)) 'BEGIN {
    per = int(bytes / (3 * 28) / 46)
    for (m = 1; m <= 3; m++) for (d = 1; d <= 28; d++) {
      printf "Start Time:  09:00:00  %02d/%02d/1993  Mon\r\n", m, d
      for (j = 0; j < per; j++) printf "#    Conf: AREA%04d  Tossed: %6d   line %d\r\n", j % 99, j, j
    }
  }'
}
new_split_board() {
  rm -rf "$1"
  mkdir -p "$1"
  printf 'ZONE 1\r\nADDRESS 123/456\r\nLOG QP.LOG\r\n' >"$1/QP.CFG"
}
# Every file of a board with its checksum, zip archives by the files they hold.
board_sums() {
  (cd "$1" && find . -type f ! -name '*.ZIP' -print0 | sort -z | xargs -0 sha256sum
    for zip in $(find . -name '*.ZIP' | sort); do echo "$zip"; unzip -p "$zip" | sha256sum; done)
}
run_in() { (cd "$1" && shift && exec env -u COMSPEC "$tallix" "$@") </dev/null; }
# Waits until a run holds its lock on the directory `$1`, as /proc/locks shows it (a probe
# taking the lock itself would refuse the run); false when `$2` ends first.
# The lock as /proc/locks shows it: the directory's device (major and minor in hex) and inode.
holds_lock() {
  local major minor inode
  read -r major minor inode < <(stat -c '%Hd %Ld %i' "$1")
  grep -Eq "FLOCK +ADVISORY +WRITE +[0-9]+ +0*$(printf %x "$major"):0*$(printf %x "$minor"):$inode " \
    /proc/locks
}
wait_for_lock() {
  while kill -0 "$2" 2>/dev/null; do
    holds_lock "$1" && return 0
  done
  return 1
}
# Stops the process `$1` and waits until it is stopped; false when it ends instead. A run already
# on its way out is not stopped by SIGSTOP, and its lock goes with it.
stop_process() {
  kill -STOP "$1" 2>/dev/null || return 1
  local tries
  for ((tries = 0; tries < 200; tries++)); do
    [[ $(awk '{ print $3 }' "/proc/$1/stat" 2>/dev/null) == T ]] && return 0
    kill -0 "$1" 2>/dev/null || return 1
    sleep 0.01
  done
  return 1
}
# The DOS name of a host path on the default drive map.
dos() { local path=${1//\//\\}; printf 'C:%s' "$path"; }
says_in_use() {
  grep -qF 'ERROR CODE : 005 - File Access Denied' "$1" &&
    grep -qF "Assoc File : $(dos "$2")" "$1" && grep -qF 'file is in-use by another program' "$1"
}

make_log 60 >"$scratch/big.log"

# 1. A tosser appends sessions of the log's last month while the split runs.
board=$scratch/append
new_split_board "$board"
cp "$scratch/big.log" "$board/QP.LOG"
run_in "$board" /S >"$scratch/append.out" 2>&1 &
split=$!
children+=("$split")
appended=0
while kill -0 "$split" 2>/dev/null; do
  appended=$((appended + 1))
  printf 'Start Time:  10:00:00  03/28/1993  Sun\r\n#    Conf: APPENDED  Tossed:      1   marker %d\r\n' \
    "$appended" >>"$board/QP.LOG"
done
code=0
wait "$split" || code=$?
[[ $code == 0 ]] || fail "a split with the tosser appending exited $code"
counts=$(grep -ao 'marker [0-9]*' "$board/QP.LOG" | sort | uniq -c | awk '$1 != 1' | head -3)
[[ -z $counts ]] || fail "appended lines are in the new log more than once: $counts"
kept=$(grep -ac 'marker ' "$board/QP.LOG" || true)
[[ $kept == "$appended" ]] || fail "$appended sessions appended during the split, $kept in the new log"
if grep -aq 'marker ' "$board/QP-0193.LOG" "$board/QP-0293.LOG"; then
  fail "appended lines went into an earlier month's file"
fi

# 2. /S beside /S: the second is refused while the first is stopped half way.
alone=$scratch/alone
new_split_board "$alone"
cp "$scratch/big.log" "$alone/QP.LOG"
run_in "$alone" /S >/dev/null 2>&1
# A split is quick: it is stopped once it holds the board, and tried again should it end first.
board=$scratch/twice
seen=0
for ((attempt = 0; attempt < 5 && !seen; attempt++)); do
  new_split_board "$board"
  cp "$scratch/big.log" "$board/QP.LOG"
  # Started so that $! is the program itself (through exec), not a shell waiting for it: a
  # stopped shell would leave the split running on, and its lock ending under the second run.
  (cd "$board" && exec env -u COMSPEC "$tallix" /S) </dev/null >/dev/null 2>&1 &
  first=$!
  children+=("$first")
  if wait_for_lock "$board" "$first"; then
    if stop_process "$first" && holds_lock "$board"; then
      seen=1
      code=0
      run_in "$board" /S >"$scratch/second.out" 2>&1 || code=$?
      [[ $code == 1 ]] || fail "a second /S while one runs exited $code, not 1"
      says_in_use "$scratch/second.out" "$board/QP.LOG" ||
        fail "a second /S while one runs did not show the 005 box naming the log: $(cat "$scratch/second.out")"
    fi
    kill -CONT "$first" 2>/dev/null || true
  fi
  code=0
  wait "$first" || code=$?
  [[ $code == 0 ]] || fail "the first of two splits exited $code"
done
((seen)) || fail "the first split ended every time before it could be seen holding the board"
[[ $(board_sums "$board" | sed "s|$board||") == "$(board_sums "$alone" | sed "s|$alone||")" ]] ||
  fail "the first of two splits did not write what a split alone writes"

# 3. /D /M /T /G beside the same: the first waits for its log (a named pipe) holding the board.
full_board() {
  rm -rf "$1"
  cp -R "$board_source/." "$1/"
}
packs() {
  PATH=$contrib:/usr/bin:/bin ASAN_OPTIONS=verify_asan_link_order=0 \
    frozen '2026-03-15 09:05:07' "$tallix" /D /M /T /G
}
alone=$scratch/alone-g
full_board "$alone"
(cd "$alone" && packs) </dev/null >/dev/null 2>&1 || fail "/D /M /T /G alone failed"
board=$scratch/twice-g
full_board "$board"
cp "$board/QP.LOG" "$scratch/sample.log"
rm "$board/QP.LOG"
mkfifo "$board/QP.LOG" "$scratch/go"
(
  read -r _ <"$scratch/go"
  cat "$scratch/sample.log"
) >"$board/QP.LOG" &
feeder=$!
children+=("$feeder")
(cd "$board" && packs) </dev/null >"$scratch/first-g.out" 2>&1 &
first=$!
children+=("$first")
if wait_for_lock "$board" "$first"; then
  code=0
  (cd "$board" && packs) </dev/null >"$scratch/second-g.out" 2>&1 || code=$?
  [[ $code == 1 ]] || fail "a second /D /M /T /G while one runs exited $code, not 1"
  says_in_use "$scratch/second-g.out" "$board/QP.LOG" ||
    fail "a second /D /M /T /G did not show the 005 box naming the log: $(cat "$scratch/second-g.out")"
else
  fail "the first /D /M /T /G ended before it could be seen holding the board"
fi
# A first run that ended early never opened its log: the feeder is not there to be told.
timeout 10 bash -c "echo go >'$scratch/go'" || fail "the feeder of the first run's log is gone"
code=0
wait "$first" || code=$?
[[ $code == 0 ]] || fail "the first of two /D /M /T /G runs exited $code: $(cat "$scratch/first-g.out")"
rm "$board/QP.LOG"
cp "$scratch/sample.log" "$board/QP.LOG"
[[ $(board_sums "$board") == "$(board_sums "$alone")" ]] ||
  fail "the first of two /D /M /T /G runs did not write what a run alone writes"

# 4. A lower-case log keeps its name; a named pipe is not split.
board=$scratch/lower
new_split_board "$board"
printf 'Start Time:  09:00:00  02/03/1993  Wed\r\nFebruary\r\nStart Time:  09:00:00  03/03/1993  Wed\r\nMarch\r\n' \
  >"$board/qp.log"
run_in "$board" /S >/dev/null 2>&1 || fail "/S on qp.log failed"
[[ $(cd "$board" && ls | tr '\n' ' ') == "QP-0293.LOG QP.BAK QP.CFG qp.log " ]] ||
  fail "/S on qp.log left: $(cd "$board" && ls | tr '\n' ' ')"
grep -aq March "$board/qp.log" || fail "qp.log does not hold the last month after /S"

board=$scratch/pipe
new_split_board "$board"
mkfifo "$board/QP.LOG"
code=0
timeout 10 bash -c "cd '$board' && exec '$tallix' /S" </dev/null >"$scratch/pipe.out" 2>&1 || code=$?
[[ $code == 1 ]] || fail "/S on a named pipe exited $code, not 1"
grep -qF 'ERROR CODE : 005' "$scratch/pipe.out" && grep -qF "Assoc File : $(dos "$board/QP.LOG")" "$scratch/pipe.out" ||
  fail "/S on a named pipe did not show the 005 box naming it"
[[ $(cd "$board" && ls | tr '\n' ' ') == "QP.CFG QP.LOG " ]] || fail "/S on a named pipe made files"

# 5. A file size limit: the write that meets it is the runtime error.
board=$scratch/limit
full_board "$board"
code=0
(cd "$board" && ulimit -f 1 && exec "$tallix" /H /M /T) </dev/null >"$scratch/limit.out" 2>&1 || code=$?
[[ $code == 101 ]] || fail "a write beyond ulimit -f exited $code, not 101"
grep -aq '^Runtime error 101 at [A-Z0-9-]*\.[A-Z]*\.$' "$scratch/limit.out" ||
  fail "a write beyond ulimit -f did not say the runtime error: $(tail -2 "$scratch/limit.out")"

# 6. SIGUSR1 on the full screen: the shell gets its screen and cursor back.
board=$scratch/screen
full_board "$board"
rm "$board/QP.LOG"
mkfifo "$board/QP.LOG"
sleep 600 >"$board/QP.LOG" &
children+=("$!")
tm new-session -d -x 80 -y 25 -s run "env -i PATH=/usr/bin:/bin TERM=tmux-256color bash --norc --noprofile"
tm send-keys -t run "cd '$board' && '$tallix'; echo \"exit=\$?\"" Enter
shown=0
for ((i = 0; i < 200; i++)); do
  [[ $(tm display -p -t run '#{alternate_on}' 2>/dev/null) == 1 ]] && shown=1 && break
  sleep 0.05
done
((shown)) || fail "the full screen did not come up in tmux"
pkill -USR1 -P "$(tm display -p -t run '#{pane_pid}')" || true  # this pane's run alone
ended=0
for ((i = 0; i < 200; i++)); do
  tm capture-pane -p -t run >"$scratch/pane" 2>/dev/null || true
  grep -q "exit=$((128 + 10))" "$scratch/pane" && ended=1 && break
  sleep 0.05
done
((ended)) || fail "SIGUSR1 did not end the run with $((128 + 10)): $(cat "$scratch/pane")"
[[ $(tm display -p -t run '#{alternate_on} #{cursor_flag}') == "0 1" ]] ||
  fail "after SIGUSR1 the alternate screen is on or the cursor hidden"

if ((failed)); then exit 1; fi
echo "unattended: appends during /S kept once ($appended), second runs refused, qp.log kept," \
  "a pipe not split, ulimit -f and SIGUSR1 handled"
