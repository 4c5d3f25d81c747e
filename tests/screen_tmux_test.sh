#!/usr/bin/env bash
# The full screen on a real terminal, in tmux:
#
#   screen_tmux_test.sh TALLIX BOARD
#
# The program runs in a tmux pane on a copy of BOARD whose log is a named pipe: the test feeds
# the first sessions and holds the rest back, so the scan waits and the Current Activity screen
# can be read (its panels, fields and colours, and a packet name made of escape sequences, a
# title sequence and a bell, which must show as glyphs and change nothing on the terminal), and a
# resize and a Ctrl-Z with fg are drawn while it waits.
# Then the rest of the log goes in and the report window is read during its pause, while a
# command is typed that the shell must never get; after the run the shell's screen must show the
# banner, the reading messages, the window's lines and the time line with the cursor visible,
# and standard error must stay empty (the screen said it all, the bad echo of the sample log
# included). The same again with NO_COLOR=1, where no colour may reach the terminal.
#
# Last, a terminal that cannot address its cursor: with TERM unset, empty or "dumb" every byte
# the pane gets is kept (pipe-pane), and between two markers it must be exactly the lines the
# same run writes into a pipe (not one escape byte), with the warnings of a pipe run on
# standard error, since no screen said them.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" tallix-screen
fail_to=stderr

tallix=$(realpath "$1")
board_source=$(realpath "$2")
socket=tallix-screen-$$
feeder=
tm() { tmux -L "$socket" -f /dev/null "$@"; }
cleanup() {
  [[ -n $feeder ]] && kill "$feeder" 2>/dev/null || true
  tm kill-server 2>/dev/null || true
}

# The log: two sessions, then a packet whose name is an OSC title sequence, a bell and a
# clear-screen sequence; the rest of the sample log is held back.
head -n 52 "$board_source/QP.LOG" >"$scratch/first"
printf '!  Processing: \033]0;X\007\033[2J - 100 bytes\r\n' >>"$scratch/first"
tail -n +53 "$board_source/QP.LOG" >"$scratch/rest"

# wait_for PATTERN [capture options]: polls the pane until it shows PATTERN (fixed text), for
# at most ten seconds; the last capture is left in $scratch/pane.
wait_for() {
  local pattern=$1 i
  shift
  for ((i = 0; i < 200; i++)); do
    tm capture-pane -p "$@" -t run >"$scratch/pane" 2>/dev/null || true
    grep -qF -- "$pattern" "$scratch/pane" && return 0
    sleep 0.05
  done
  return 1
}
shows() { grep -qF -- "$1" "$scratch/pane" || fail "the screen lacks: $1"; }

run_once() {
  mode=$1
  fail_prefix="$mode: "
  local env_words=$2
  local board=$scratch/BOARD
  rm -rf "$board"
  cp -R "$board_source/." "$board/"
  rm "$board/QP.LOG"
  mkfifo "$board/QP.LOG" "$scratch/go"
  # The feeder blocks until the program opens the log, gives it the first part, and the rest
  # once the test writes to the go pipe.
  (
    cat "$scratch/first"
    read -r _ <"$scratch/go"
    cat "$scratch/rest"
  ) >"$board/QP.LOG" &
  feeder=$!

  tm new-session -d -x 80 -y 25 -s run "env -i PATH=$PATH HOME=$scratch TERM=tmux-256color $env_words bash --norc --noprofile"
  tm send-keys -t run "cd '$board' && PS1='$ ' && clear && '$tallix' 2>'$scratch/stderr'" Enter

  # 1. The scan waits for the rest of the log: the Current Activity screen is up.
  if ! wait_for "Pkt Name: ←]0;X•←[2J"; then
    fail "the Current Activity screen with the last packet did not appear"
    cat "$scratch/pane" >&2
  fi
  for text in "│ TALLIX! v1.02             QUAYPOST! Log Analyzer" \
    "═ Current Activity ═" "═ Summary Totals ═" \
    "Start Date: 03/11/1994   Reading Date: 03/11/1994    Log Name: QP.LOG" \
    "Time: 02:15:40             Time: 12:40:05          Size: -1" \
    "Sessions  : 2" "Echomail Confs: 10      Pass-thru Confs: 2       Forward-to Nodes: 9" \
    "░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░"; do
    shows "$text"
  done
  [[ $(tm display -p -t run '#{pane_title}') != X ]] || fail "a log line set the terminal's title"
  [[ $(tm display -p -t run '#{window_bell_flag}') == 0 ]] || fail "a log line rang the bell"
  [[ $(tm display -p -t run '#{alternate_on}') == 1 ]] || fail "the display is not on the alternate screen"
  tm capture-pane -p -e -t run >"$scratch/colours"
  if [[ $mode == colour ]]; then
    # Blue on cyan for the title box, bright white on green for the panel title, bright white
    # fields on the blue panel.
    head -n 1 "$scratch/colours" | grep -qF $'\e[34m\e[46m┌' || fail "the title box is not blue on cyan"
    grep -qF $'\e[97m\e[42m Current Activity ' "$scratch/colours" || fail "the panel title is not bright white on green"
    grep -qF $'\e[92m\e[44m╒' "$scratch/colours" || fail "the panel is not light green on blue"
    grep -qF $'\e[97m03/11/1994' "$scratch/colours" || fail "the fields are not bright white"
  else
    if grep -qE $'\e\\[([0-9;]*;)?(3[0-8]|4[0-8]|9[0-7]|10[0-7])(;[0-9;]*)?m' "$scratch/colours"; then
      fail "a colour reached the terminal with NO_COLOR"
    fi
    grep -qF $'\e[7m┌' "$scratch/colours" || fail "the title box is not in reverse video"
  fi

  # A smaller terminal shows the part that fits; back at 80 x 25 the whole screen is drawn.
  tm resize-window -t run -x 60 -y 15
  wait_for "│ TALLIX! v1.02             QUAYPOST! Log Analyzer" || fail "the small terminal was not drawn"
  tm resize-window -t run -x 80 -y 25
  wait_for "Forward-to Nodes: 9       │" || fail "the screen was not drawn again after the resize"

  # Ctrl-Z gives the shell its screen and cursor; fg brings the display back whole.
  tm send-keys -t run C-z
  wait_for "Stopped" || fail "Ctrl-Z did not stop the run"
  [[ $(tm display -p -t run '#{alternate_on} #{cursor_flag}') == "0 1" ]] ||
    fail "the stopped run left the full screen or the hidden cursor"
  tm send-keys -t run "fg" Enter
  wait_for "═ Summary Totals ═" || fail "fg did not draw the display again"

  # 2. The rest of the log: the report window during its pause.
  echo go >"$scratch/go"
  wait "$feeder" || true
  feeder=
  if ! wait_for " Pausing to view status..."; then
    fail "the report window did not appear"
    cat "$scratch/pane" >&2
  fi
  for text in "┌───────────────── Report Generation Status ──────────────────┐" \
    "│ Generating TALLIX5.ASC - PassThru Conference Activity       │" \
    "└─────────────────────────────────────────────────────────────┘" \
    "Duplicates: 14" "Start Date: 03/11/1994   Reading Date: 03/14/1994"; do
    shows "$text"
  done
  tm send-keys -t run "echo typed-during-the-pause" Enter

  # 3. After the run: the shell's screen, the cursor shown.
  wait_for "Start = " -S - || true
  tm send-keys -t run 'echo exit=$?' Enter
  if ! wait_for "exit=0" -S -; then
    fail "the run did not end with exit code 0"
    cat "$scratch/pane" >&2
  fi
  for text in "TALLIX! v1.02 - Activity Log Analyzer for QUAYPOST! v2.+" \
    "Reading in QP.CFG file...  Done!" "Reading in AREAS.BBS...  Done!" \
    "Performing initial conference sort...  Done!" " Sorting 12 Conferences Found" \
    " Generating TALLIX5.ASC - PassThru Conference Activity" "Start = "; do
    shows "$text"
  done
  if grep -q "^typed-during-the-pause" "$scratch/pane"; then
    fail "a command typed during the pause reached the shell"
  fi
  [[ ! -s $scratch/stderr ]] || fail "standard error on a terminal: $(cat "$scratch/stderr")"
  if grep -qF "Current Activity" "$scratch/pane"; then fail "the full screen stayed after the run"; fi
  [[ $(tm display -p -t run '#{cursor_flag}') == 1 ]] || fail "the cursor is hidden after the run"
  [[ $(tm display -p -t run '#{alternate_on}') == 0 ]] || fail "the alternate screen stayed on"
  tm kill-session -t run
  rm -f "$scratch/go"
}

run_once colour ""
run_once monochrome "NO_COLOR=1"

clock="2026-03-15 09:05:07"
fresh_board() {
  rm -rf "$scratch/BOARD"
  cp -R "$board_source/." "$scratch/BOARD/"
}
# The same run into a pipe, the lines to compare with.
fresh_board
# faketime preloads its library, which the sanitizer runtime would otherwise refuse.
export ASAN_OPTIONS=verify_asan_link_order=0
(cd "$scratch/BOARD" && TALLIX_DRIVES="C=$scratch" frozen "$clock" "$tallix" /D \
  >"$scratch/pipe.out" 2>"$scratch/pipe.err" </dev/null)
mode=pipe
fail_prefix="$mode: "
[[ -s $scratch/pipe.err ]] || fail "the run into a pipe gave no warning to compare"

run_dumb() {
  mode=$1
  fail_prefix="$mode: "
  local term_words=$2
  fresh_board
  rm -f "$scratch/raw" "$scratch/stderr"
  tm new-session -d -x 80 -y 25 -s run "env -i PATH=$PATH HOME=$scratch TERM=tmux-256color bash --norc --noprofile"
  tm pipe-pane -o -t run "cat >>'$scratch/raw'"
  # The markers are typed as octal escapes, so only printf's output holds them as text.
  tm send-keys -t run "cd '$scratch/BOARD' && printf '\\102EGIN\\n'; $term_words TALLIX_DRIVES='C=$scratch' ASAN_OPTIONS=$ASAN_OPTIONS LD_PRELOAD='$libfaketime' FAKETIME='$clock' '$tallix' /D 2>'$scratch/stderr' </dev/null; printf '\\105ND=%s\\n' \$?" Enter
  local i
  for ((i = 0; i < 200; i++)); do
    grep -q "END=" "$scratch/raw" 2>/dev/null && break
    sleep 0.05
  done
  tm kill-session -t run
  if ! grep -q "END=0" "$scratch/raw"; then
    fail "the run did not end with exit code 0"
    return
  fi
  # What the program sent to the terminal, the pane's CR LF line ends back to LF (the shell
  # may put its own sequences in front of the first marker).
  sed -n '/BEGIN\r$/,/^END=/p' "$scratch/raw" | sed '1d;$d' | tr -d '\r' >"$scratch/terminal.out"
  if grep -q $'\e' "$scratch/terminal.out"; then
    fail "an escape sequence reached the terminal"
  fi
  diff -u "$scratch/pipe.out" "$scratch/terminal.out" >&2 ||
    fail "the terminal got other lines than a pipe (pipe first)"
  diff -u "$scratch/pipe.err" "$scratch/stderr" >&2 ||
    fail "standard error differs from the run into a pipe (pipe first)"
}
run_dumb "TERM unset" "env -u TERM"
run_dumb "TERM empty" "TERM="
run_dumb "TERM=dumb" "TERM=dumb"

if ((failed)); then exit 1; fi
echo "screen_tmux: the Current Activity screen, the report window and the restored shell screen, in colour and in monochrome; a dumb terminal gets the lines of a pipe"
