#!/usr/bin/env bash
# A run in a console leaves the console as it was, under Wine:
#
#   console_test.sh TALLIX.EXE CONSOLE_PROBE.EXE
#
# Wine gives a program started on a terminal a console of its own, drawn on that terminal (here
# one of tmux). console_probe.exe notes the console's modes, cursor, colours and the operator's
# rows, runs tallix.exe /D /H /M /T on the sample board in the same console (the full screen on
# its own screen buffer, the report window, the pause), and compares; a second run is ended
# with Ctrl-C on its full screen and must end with 130, the console again as it was.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../lib.sh" tallix-wine-console
source "$(dirname "${BASH_SOURCE[0]}")/wine_host.sh"
repo=$(cd "$(dirname "$0")/../.." && pwd)
mkdir -p "$scratch/TALLIX"
cp "$1" "$scratch/TALLIX/tallix.exe"
cp "$2" "$scratch/TALLIX/PROBE.EXE"
prefix=$(wine_prefix_for "$scratch")
socket=tallix-wine-console-$$
cleanup() {
  tmux -L "$socket" kill-server 2>/dev/null
  WINEPREFIX=$prefix "$(dirname "$TALLIX_WINE")/wineserver" -k 2>/dev/null
  true
}

# probe NAME [KEYS]: one probed run in a terminal tall enough that nothing scrolls; with KEYS,
# those are typed once the full screen is up.
probe() {
  local name=$1 keys=${2-}
  rm -rf "$scratch/BOARD"
  mkdir -p "$scratch/BOARD"
  cp -R "$repo/examples/board/." "$scratch/BOARD/"
  tmux -L "$socket" new-session -d -x 100 -y 120 \
    "cd '$scratch/BOARD' && WINEPREFIX='$prefix' WINEDEBUG=-all '$TALLIX_WINE' 'C:\\TALLIX\\PROBE.EXE' 'C:\\$name.TXT' 'C:\\TALLIX\\tallix.exe' /D /H /M /T; echo \$? > '$scratch/$name.CODE'; sleep 60"
  local waited=0
  if [ -n "$keys" ]; then
    until tmux -L "$socket" capture-pane -p | grep -q 'Current Activity'; do
      sleep 0.1
      waited=$((waited + 1))
      [ "$waited" -lt 300 ] || { fail "$name: the full screen never came up"; break; }
    done
    tmux -L "$socket" send-keys "$keys"
  fi
  waited=0
  until [ -f "$scratch/$name.CODE" ]; do
    sleep 0.2
    waited=$((waited + 1))
    [ "$waited" -lt 300 ] || { fail "$name: the run did not end"; break; }
  done
  tmux -L "$socket" capture-pane -p >"$scratch/$name.SCREEN"
  tmux -L "$socket" kill-server 2>/dev/null || true
}

probe RUN
if [ "$(cat "$scratch/RUN.CODE" 2>/dev/null)" != 0 ]; then
  fail "a run in the console: the console changed:"
  cat "$scratch/RUN.TXT" 2>/dev/null || true
fi
grep -q 'exit code 0,' "$scratch/RUN.TXT" || fail "the run in the console did not end with 0"
grep -q 'Start = .*Elapsed' "$scratch/RUN.SCREEN" || fail "the run's last line is not on the terminal"
grep -q 'Generating Node Summary Mail Report for 2:255/8' "$scratch/RUN.SCREEN" ||
  fail "the report window's lines are not below the operator's screen"

probe INTERRUPTED C-c
if [ "$(cat "$scratch/INTERRUPTED.CODE" 2>/dev/null)" != 0 ]; then
  fail "a run ended with Ctrl-C: the console changed:"
  cat "$scratch/INTERRUPTED.TXT" 2>/dev/null || true
fi
grep -q 'exit code 130,' "$scratch/INTERRUPTED.TXT" || {
  fail "Ctrl-C did not end the run with 130:"
  cat "$scratch/INTERRUPTED.TXT" 2>/dev/null || true
}
echo "a whole run: $(tr '\n' ' ' < "$scratch/RUN.TXT")"
echo "a run ended with Ctrl-C: $(tr '\n' ' ' < "$scratch/INTERRUPTED.TXT")"
[ "$failed" = 0 ] && echo "console under Wine: ok"
exit "$failed"
