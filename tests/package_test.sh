#!/usr/bin/env bash
# The packages: package_test.sh PACKAGE_BUILD_DIR  (after `cmake --workflow --preset package`)
# The .deb must pass lintian without an error or a warning, say FidoNet in its description and in
# the page's NAME line (what apropos finds), hold the packer in /usr/libexec/tallix and not among
# the documentation, install with dpkg, give `man tallix` and `tallix --version`, pack the sample
# board's reports with /G from an environment of PATH=/usr/bin:/bin alone, and leave no file
# behind when dpkg removes it. The source archive must
# hold the sources and nothing of a build or of git. Needs root and a machine where tallix is not
# installed; the machine is left as it was found.
set -u
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" tallix-package
fail_prefix="package: "
build=$1
version=$(sed -n 's/^project(tallix VERSION \([0-9.]*\).*/\1/p' "$(dirname "$0")/../CMakeLists.txt")
deb=$(ls "$build"/tallix_*.deb)
source_archive=$build/tallix-$version.tar.gz

# Every checkout on this machine runs this test and installs the same package: one at a time.
exec 9> /tmp/tallix-package-test.lock
flock -w 900 9 || { echo "package: another package test holds the lock"; exit 1; }
if dpkg-query -W -f='${Status}' tallix 2>/dev/null | grep -q " installed$"; then
  echo "package: tallix is already installed here; remove it before this test"
  exit 1
fi

# dpkg ARGS: dpkg, waiting while another installer (apt on this machine) holds its lock.
run_dpkg() {
  local tries=0
  until dpkg "$@" > "$scratch/dpkg.log" 2>&1; do
    if ! grep -q "lock" "$scratch/dpkg.log" || [ $((tries += 1)) -gt 150 ]; then
      cat "$scratch/dpkg.log"
      return 1
    fi
    sleep 2
  done
}

[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "the package version is not $version"
echo "lintian $deb:"
lintian --fail-on error,warning "$deb" || fail "lintian reports errors or warnings"

dpkg-deb -f "$deb" Description | grep -q FidoNet || fail "the package description does not say FidoNet"
dpkg-deb -c "$deb" > "$scratch/listing"
awk '{print substr($6, 2)}' "$scratch/listing" > "$scratch/contents"
grep -q '^-rwxr-xr-x .* \./usr/libexec/tallix/PKZIP\.EXE$' "$scratch/listing" ||
  fail "the package has no executable /usr/libexec/tallix/PKZIP.EXE"
grep -qi '^/usr/share/.*pkzip\.exe$' "$scratch/contents" && fail "a PKZIP.EXE is among the documentation"
for unit in tallix.service tallix.timer tallix.crontab; do
  grep -qx "/usr/share/doc/tallix/contrib/$unit" "$scratch/contents" || fail "the package lacks contrib/$unit"
done
# Whatever fails below, the package this test installed does not stay.
cleanup() { run_dpkg --purge tallix; }
run_dpkg -i "$deb" || fail "dpkg -i failed"

page=$(MANWIDTH=80 man --warnings tallix 2> "$scratch/man.err")
[ -s "$scratch/man.err" ] && fail "man tallix warns: $(cat "$scratch/man.err")"
grep -q "tallix - activity log analyzer" <<< "$page" || fail "man tallix shows no NAME line"
lexgrog /usr/share/man/man1/tallix.1.gz | grep -q FidoNet || fail "apropos fidonet would not find tallix(1)"
[ "$(cd "$scratch" && tallix --version)" = "TALLIX! v$version - Activity Log Analyzer for QUAYPOST! v2.+" ] ||
  fail "tallix --version does not name version $version"

source "$(dirname "$0")/netmail_from_cron.sh"
netmail_from_cron /usr/bin/tallix /usr/share/doc/tallix/examples/board "$scratch"

run_dpkg -r tallix || fail "dpkg -r failed"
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
