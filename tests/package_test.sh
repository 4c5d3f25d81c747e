#!/usr/bin/env bash
# The packages: package_test.sh PACKAGE_BUILD_DIR  (after `cmake --workflow --preset package`)
# The .deb must pass lintian without an error or a warning, install with dpkg, give `man tallix`
# and `tallix --version`, and leave no file behind when dpkg removes it. The source archive must
# hold the sources and nothing of a build or of git. Needs root and a machine where tallix is not
# installed; the machine is left as it was found.
set -u
build=$1
version=$(sed -n 's/^project(tallix VERSION \([0-9.]*\).*/\1/p' "$(dirname "$0")/../CMakeLists.txt")
deb=$(ls "$build"/tallix_*.deb)
source_archive=$build/tallix-$version.tar.gz
failed=0
fail() {
  echo "package: $*"
  failed=1
}

if dpkg-query -W -f='${Status}' tallix 2>/dev/null | grep -q " installed$"; then
  echo "package: tallix is already installed here; remove it before this test"
  exit 1
fi

[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "the package version is not $version"
echo "lintian $deb:"
lintian --fail-on error,warning "$deb" || fail "lintian reports errors or warnings"

scratch=$(mktemp -d)
trap 'dpkg --purge tallix > /dev/null 2>&1; rm -rf "$scratch"' EXIT
dpkg-deb -c "$deb" | awk '{print substr($6, 2)}' > "$scratch/contents"
dpkg -i "$deb" > "$scratch/dpkg.log" 2>&1 || { cat "$scratch/dpkg.log"; fail "dpkg -i failed"; }

page=$(MANWIDTH=80 man --warnings tallix 2> "$scratch/man.err")
[ -s "$scratch/man.err" ] && fail "man tallix warns: $(cat "$scratch/man.err")"
grep -q "tallix - activity log analyzer" <<< "$page" || fail "man tallix shows no NAME line"
[ "$(cd "$scratch" && tallix --version)" = "TALLIX! v$version - Activity Log Analyzer for QUAYPOST! v2.+" ] ||
  fail "tallix --version does not name version $version"

dpkg -r tallix > "$scratch/dpkg.log" 2>&1 || { cat "$scratch/dpkg.log"; fail "dpkg -r failed"; }
while IFS= read -r path; do
  [ -f "$path" ] || [ -L "$path" ] && fail "$path is left after dpkg -r"
done < "$scratch/contents"
[ -e /usr/share/doc/tallix ] && fail "/usr/share/doc/tallix is left after dpkg -r"

if [ ! -f "$source_archive" ]; then
  fail "no source archive $source_archive"
else
  tar -tzf "$source_archive" > "$scratch/source"
  for file in CMakeLists.txt CMakePresets.json README.md doc/tallix.1 src/driver/main.cpp \
              examples/board/QP.LOG packaging/package.cmake .ci/run; do
    grep -qx "tallix-$version/$file" "$scratch/source" || fail "the source archive lacks $file"
  done
  grep -qE "^tallix-$version/(build/|\.git/|\.git$)" "$scratch/source" &&
    fail "the source archive holds build or git files"
fi

[ "$failed" = 0 ] && echo "package: ok"
exit "$failed"
