# The Windows program under Wine for tests/run_scenario.sh (TALLIX_SCENARIO_HOST): each run
# has a Wine prefix of its own whose drive C is the scratch directory, so the board is C:\BOARD
# as on Linux; the prefix shares the Windows directory of the build tree's prefix (WINEPREFIX).
# The clock is frozen with libfaketime as on Linux; Wine's own timers keep running.

# run_program BOARD CLOCK TALLIX ARGS...
run_program() {
  local board=$1 clock=$2 program=$3
  shift 3
  wine_run_prefix=$(wine_prefix_for "$(dirname "$board")") || return 1
  # The run's Wine server ends with the scenario.
  cleanup() { WINEPREFIX=$wine_run_prefix "$(dirname "$TALLIX_WINE")/wineserver" -k 2>/dev/null; true; }
  (cd "$board" && WINEPREFIX=$wine_run_prefix TZ=UTC FAKETIME_DONT_FAKE_MONOTONIC=1 NO_FAKE_STAT=1 \
     frozen "$clock" "$TALLIX_WINE" "$program" "$@")
}

# wine_prefix_for DRIVE_C: a prefix beside it, removed with the scratch directory.
wine_prefix_for() {
  local drive_c=$1 base=${WINEPREFIX:?WINEPREFIX names the build tree prefix}
  local prefix=$drive_c/.wine
  [ -f "$base/system.reg" ] ||
    flock "$base.lock" sh "$(dirname "${BASH_SOURCE[0]}")/wine_prefix.sh" "$TALLIX_WINE" "$base" ||
    return 1
  mkdir -p "$prefix/dosdevices" || return 1
  cp -p "$base/system.reg" "$base/user.reg" "$base/userdef.reg" "$base/.update-timestamp" "$prefix/"
  ln -s "$base/drive_c/windows" "$drive_c/windows"
  ln -s "$drive_c" "$prefix/drive_c"
  ln -s "$drive_c" "$prefix/dosdevices/c:"
  ln -s / "$prefix/dosdevices/z:"
  echo "$prefix"
}

# The console is DOS text on Windows: CR LF.
host_console() { sed 's/$/\r/'; }

# Standard error: the host's paths are DOS paths on drive C, and the host's own words for an
# error are Windows' (the run's own, for the protected log, stay); CR LF ends each line.
host_stderr() {
  sed -E -e 's/\r$//' -e 's|@SCRATCH@(/[^:]*)|C:\1|' -e '/C:/ s|/|\\|g' \
    -e '/it leads to the log being read/! s/: [^:]+ \(DOS error/: (host words) (DOS error/'
}
