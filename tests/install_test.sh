#!/usr/bin/env bash
# The installed tree: install_test.sh BUILD_DIR
# `cmake --install` into a staging directory must give the program, its manual page (which man
# renders without a warning), the README, the sample board and contrib/; the installed program
# must answer --help in an empty directory and run the quiet scenario of the sample board on a
# copy of the installed board.
set -u
build=$1
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(dirname "$here")
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
prefix=$stage/usr
doc=$prefix/share/doc/tallix
failed=0
fail() {
  echo "install: $*"
  failed=1
}

if ! cmake --install "$build" --prefix "$prefix" > "$stage/install.log" 2>&1; then
  cat "$stage/install.log"
  exit 1
fi

[ -x "$prefix/bin/tallix" ] || fail "bin/tallix is missing or not executable"
for file in share/man/man1/tallix.1 share/doc/tallix/README.md \
            share/doc/tallix/examples/board/{QP.CFG,AREAS.BBS,EX-CONFS.LST,QP.LOG,README.md}; do
  [ -f "$prefix/$file" ] || fail "$file is missing"
done
for dir in NETMAIL OUTBOUND; do
  [ -d "$doc/examples/board/$dir" ] || fail "the sample board has no $dir directory"
done
if [ -d "$source_dir/contrib" ]; then
  while IFS= read -r -d '' file; do
    rel=${file#"$source_dir/contrib/"}
    if [ ! -f "$doc/contrib/$rel" ]; then
      fail "contrib/$rel is missing"
    elif [ -x "$file" ] && [ ! -x "$doc/contrib/$rel" ]; then
      fail "contrib/$rel lost its execute permission"
    fi
  done < <(find "$source_dir/contrib" -type f -print0)
fi

warnings=$(MANWIDTH=80 man --warnings -l "$prefix/share/man/man1/tallix.1" 2>&1 > "$stage/page.txt")
[ -z "$warnings" ] || fail "man warns about tallix.1: $warnings"
grep -q "^EXIT STATUS" "$stage/page.txt" || fail "the rendered page has no EXIT STATUS section"

mkdir "$stage/empty"
help=$(cd "$stage/empty" && "$prefix/bin/tallix" --help < /dev/null)
code=$?
[ "$code" = 0 ] || fail "tallix --help without QP.CFG exited $code"
grep -q "^Usage: TALLIX /L:<filename>" <<< "$help" || fail "tallix --help printed no usage text"

# The sample board's quiet scenario, on the installed board with the installed program.
scenario=$stage/installed_sample_board_quiet
cp -R "$here/scenarios/sample_board_quiet" "$scenario"
echo "$doc/examples/board" > "$scenario/board.from"
bash "$here/run_scenario.sh" "$prefix/bin/tallix" "$scenario" || failed=1

[ "$failed" = 0 ] && echo "install: ok"
exit "$failed"
