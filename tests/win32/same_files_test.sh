#!/usr/bin/env bash
# The Windows program under Wine writes the same files, byte for byte, as the Linux program:
#
#   same_files_test.sh LINUX_TALLIX MAKE_LOG TALLIX.EXE
#
# On the sample board and on 20 boards of the bench log generator (logs of 1 to 20 MB), each
# with /Q /D /H /M /T, /C, /N, /S and the two exports, both programs on a fresh copy of the board at the same
# frozen time; every file of the board afterwards (names, and bytes) must be the same.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../lib.sh" tallix-same-files
source "$(dirname "${BASH_SOURCE[0]}")/wine_host.sh"
linux=$(realpath "$1")
make_log=$(realpath "$2")
windows=$(realpath "$3")
repo=$(cd "$(dirname "$0")/../.." && pwd)
clock="2026-03-15 09:05:07"
option_sets=("/Q /D /H /M /T" "/Q /C" "/Q /N" "/Q /S" "/Q --json=ACTIVITY.JSON --html=ACTIVITY.HTM")

# The boards: the sample board and the generated ones.
mkdir -p "$scratch/boards/sample"
cp -R "$repo/examples/board/." "$scratch/boards/sample/"
for size in $(seq 1 20); do
  "$make_log" "$scratch/boards/bench-$size" "$size" >/dev/null
done

# compare BOARD OPTIONS: one run of each program, then the two board directories.
compare() {
  local source=$1 options=$2 work
  work=$scratch/runs/$(basename "$source")-${options//[ \/]/}
  mkdir -p "$work/linux/BOARD" "$work/windows/BOARD"
  cp -R "$source/." "$work/linux/BOARD/"
  cp -R "$source/." "$work/windows/BOARD/"
  local code_linux=0 code_windows=0 prefix
  # shellcheck disable=SC2086 # the options are words
  (cd "$work/linux/BOARD" && TZ=UTC TALLIX_DRIVES="C=$work/linux" frozen "$clock" \
     "$linux" $options >"$work/linux.out" 2>&1 </dev/null) || code_linux=$?
  prefix=$(wine_prefix_for "$work/windows")
  # shellcheck disable=SC2086
  (cd "$work/windows/BOARD" && WINEPREFIX=$prefix TZ=UTC FAKETIME_DONT_FAKE_MONOTONIC=1 \
     NO_FAKE_STAT=1 frozen "$clock" "$TALLIX_WINE" "$windows" $options >"$work/windows.out" \
     2>&1 </dev/null) || code_windows=$?
  WINEPREFIX=$prefix "$(dirname "$TALLIX_WINE")/wineserver" -k 2>/dev/null || true
  local what="$(basename "$source") $options"
  if [ "$code_linux" != "$code_windows" ]; then
    echo "FAIL $what: exit code $code_windows, Linux $code_linux"
    tail -n 3 "$work/linux.out" "$work/windows.out" | tr -d '\r'
  fi
  if ! diff -r "$work/linux/BOARD" "$work/windows/BOARD" >"$work/diff" 2>&1; then
    echo "FAIL $what: the files differ:"
    head -n 5 "$work/diff"
  else
    echo "same $what: $(find "$work/windows/BOARD" -type f | wc -l) files"
  fi
  rm -rf "$work"
}
export -f compare wine_prefix_for frozen
export scratch clock libfaketime linux windows TALLIX_WINE WINEPREFIX

for board in "$scratch"/boards/*; do
  for options in "${option_sets[@]}"; do printf '%s\0%s\0' "$board" "$options"; done
done | xargs -0 -n 2 -P "$(nproc)" bash -c 'compare "$0" "$1"' >"$scratch/results"
sort "$scratch/results"
runs=$(grep -c '' "$scratch/results")
same=$(grep -c '^same ' "$scratch/results" || true)
echo "$same of $runs runs wrote the same files"
[ "$runs" = $((21 * ${#option_sets[@]})) ] && [ "$same" = "$runs" ]
