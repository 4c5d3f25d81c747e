#!/usr/bin/env bash
# The installed tree: install_test.sh BUILD_DIR
# `cmake --install` into a staging directory must give the program, the packer in
# libexec/tallix, its manual page (which man renders without a warning and whose NAME line
# apropos finds under "fidonet"), the README, the sample board and the other files of contrib/;
# the installed program must answer --help in an empty directory, run the quiet scenario of the
# sample board on a copy of the installed board, and, with nothing but PATH=/usr/bin:/bin in its
# environment (as from cron), pack that board's reports with /G and write the messages.
set -u
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" tallix-install
fail_prefix="install: "
build=$1
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(dirname "$here")
prefix=$scratch/usr
doc=$prefix/share/doc/tallix

if ! cmake --install "$build" --prefix "$prefix" > "$scratch/install.log" 2>&1; then
  cat "$scratch/install.log"
  exit 1
fi

[ -x "$prefix/bin/tallix" ] || fail "bin/tallix is missing or not executable"
for file in share/man/man1/tallix.1 share/doc/tallix/README.md \
            share/doc/tallix/doc/tallix-activity.schema.json share/doc/tallix/doc/html-report.png \
            share/doc/tallix/examples/board/{QP.CFG,AREAS.BBS,EX-CONFS.LST,QP.LOG,README.md}; do
  [ -f "$prefix/$file" ] || fail "$file is missing"
done
for dir in NETMAIL OUTBOUND; do
  [ -d "$doc/examples/board/$dir" ] || fail "the sample board has no $dir directory"
done
# The packer is a program: in libexec/tallix, executable, and not among the documentation.
packer=$prefix/libexec/tallix/PKZIP.EXE
[ -f "$packer" ] && [ -x "$packer" ] || fail "libexec/tallix/PKZIP.EXE is missing or not executable"
cmp -s "$source_dir/contrib/PKZIP.EXE" "$packer" || fail "libexec/tallix/PKZIP.EXE is not contrib/PKZIP.EXE"
[ -n "$(find "$prefix/share" -iname PKZIP.EXE)" ] && fail "a PKZIP.EXE is in the documentation tree"
while IFS= read -r -d '' file; do
  rel=${file#"$source_dir/contrib/"}
  [ "$rel" = PKZIP.EXE ] && continue
  [ -f "$doc/contrib/$rel" ] || fail "contrib/$rel is missing"
done < <(find "$source_dir/contrib" -type f -print0)

warnings=$(MANWIDTH=80 man --warnings -l "$prefix/share/man/man1/tallix.1" 2>&1 > "$scratch/page.txt")
[ -z "$warnings" ] || fail "man warns about tallix.1: $warnings"
for section in "LOG FORMAT" CONFIGURATION REPORTS LIMITS "EXIT STATUS"; do
  grep -q "^$section" "$scratch/page.txt" || fail "the rendered page has no $section section"
done
# What mandb files under the page for apropos.
lexgrog "$prefix/share/man/man1/tallix.1" | grep -qi "fidonet" ||
  fail "apropos fidonet would not find the page: $(lexgrog "$prefix/share/man/man1/tallix.1")"

mkdir "$scratch/empty"
help=$(cd "$scratch/empty" && "$prefix/bin/tallix" --help < /dev/null)
code=$?
[ "$code" = 0 ] || fail "tallix --help without QP.CFG exited $code"
grep -q "^Usage: TALLIX /L:<filename>" <<< "$help" || fail "tallix --help printed no usage text"

# The sample board's quiet scenario, on the installed board with the installed program.
scenario=$scratch/installed_sample_board_quiet
cp -R "$here/scenarios/sample_board_quiet" "$scenario"
echo "$doc/examples/board" > "$scenario/board.from"
bash "$here/run_scenario.sh" "$prefix/bin/tallix" "$scenario" || failed=1

# /G as cron runs it, on the installed board with the installed program and packer.
source "$here/netmail_from_cron.sh"
netmail_from_cron "$prefix/bin/tallix" "$doc/examples/board" "$scratch" || failed=1

[ "$failed" = 0 ] && echo "install: ok"
exit "$failed"
