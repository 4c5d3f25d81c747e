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

scratch=$(mktemp -d "${TMPDIR:-/tmp}/$1.XXXXXX")
trap 'if declare -F cleanup >/dev/null; then cleanup || true; fi; rm -rf "$scratch"' EXIT
failed=0

fail() {
  if [[ ${fail_to-} == stderr ]]; then
    printf '%s\n' "${fail_prefix-}$*" >&2
  else
    printf '%s\n' "${fail_prefix-}$*"
  fi
  failed=1
}
