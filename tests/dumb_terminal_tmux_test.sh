#!/usr/bin/env bash
# A terminal that cannot address its cursor, in tmux:
#
#   dumb_terminal_tmux_test.sh TALLIX BOARD
#
# With TERM unset, empty or "dumb" the program runs on a tmux pane whose every byte is kept
# (pipe-pane). Between two markers the pane must get exactly the lines the same run writes into
# a pipe (no alternate screen, no cursor addressing, no colour: not one escape byte), and
# standard error gets the warnings it gets beside a pipe, since no screen said them.
set -euo pipefail

tallix=$(realpath "$1")
board_source=$(realpath "$2")
scratch=$(mktemp -d)
socket=tallix-dumb-$$
tm() { tmux -L "$socket" -f /dev/null "$@"; }
cleanup() {
  tm kill-server 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT
failures=0
fail() {
  echo "$mode: $1" >&2
  failures=$((failures + 1))
}
clock="2026-03-15 09:05:07"

fresh_board() {
  rm -rf "$scratch/BOARD"
  cp -R "$board_source/." "$scratch/BOARD/"
}

# The same run into a pipe, the lines to compare with.
fresh_board
(cd "$scratch/BOARD" && TALLIX_DRIVES="C=$scratch" faketime -f "$clock" "$tallix" /D \
  >"$scratch/pipe.out" 2>"$scratch/pipe.err" </dev/null)
[[ -s $scratch/pipe.err ]] || { echo "the run into a pipe gave no warning to compare" >&2; exit 1; }

run_once() {
  mode=$1
  local term_words=$2
  fresh_board
  rm -f "$scratch/raw" "$scratch/stderr"
  tm new-session -d -x 80 -y 25 -s run "env -i PATH=$PATH HOME=$scratch TERM=tmux-256color bash --norc --noprofile"
  tm pipe-pane -o -t run "cat >>'$scratch/raw'"
  # The markers are typed as octal escapes, so only printf's output holds them as text.
  tm send-keys -t run "cd '$scratch/BOARD' && printf '\\102EGIN\\n'; $term_words TALLIX_DRIVES='C=$scratch' faketime -f '$clock' '$tallix' /D 2>'$scratch/stderr' </dev/null; printf '\\105ND=%s\\n' \$?" Enter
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

run_once "TERM unset" "env -u TERM"
run_once "TERM empty" "TERM="
run_once "TERM=dumb" "TERM=dumb"

if ((failures > 0)); then exit 1; fi
echo "dumb_terminal: with TERM unset, empty or dumb the terminal gets the lines of a pipe"
