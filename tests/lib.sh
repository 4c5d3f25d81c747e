# The shell tests' prelude, sourced right after `set`:
#
#   source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" NAME
#
# scratch      a fresh directory (NAME.XXXXXX under $TMPDIR or /tmp), removed when the test
#              ends, however it ends. A test that starts programs, mounts or locks files defines
#              `cleanup`: it runs first, every line of it even when one fails.
# fail TEXT    one problem: TEXT after $fail_prefix, on standard output, or on standard error
#              when fail_to=stderr (for a test whose standard output may be a pipe); sets failed.
# failed       0, and 1 after a fail: the test ends with `exit "$failed"` or its own summary.
# frozen CLOCK COMMAND...
#              COMMAND with the clock frozen at CLOCK ("2026-03-15 09:05:07"), through
#              libfaketime itself ($libfaketime). The faketime program keeps a named semaphore
#              per process ID in /dev/shm and leaves it behind when it is killed; a later
#              faketime that gets the same process ID then fails ("sem_open: File exists").
#              Under env(1), where no function runs, the same is LD_PRELOAD="$libfaketime"
#              FAKETIME=CLOCK among its settings.

scratch=$(mktemp -d "${TMPDIR:-/tmp}/$1.XXXXXX")
trap 'if declare -F cleanup >/dev/null; then cleanup || true; fi; rm -rf "$scratch"' EXIT
failed=0

libfaketime=$(find /usr/lib -path '*/faketime/libfaketime.so.1' -print -quit 2>/dev/null)
frozen() {
  local clock=$1
  shift
  LD_PRELOAD=${libfaketime:?no libfaketime.so.1 (Debian: libfaketime)} FAKETIME=$clock "$@"
}

fail() {
  if [[ ${fail_to-} == stderr ]]; then
    printf '%s\n' "${fail_prefix-}$*" >&2
  else
    printf '%s\n' "${fail_prefix-}$*"
  fi
  failed=1
}
