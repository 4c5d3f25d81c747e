#!/usr/bin/env bash
# The HTML report of the sample board in a real browser:
#
#   html_browser_test.sh TALLIX ARTIFACT_DIR
#
# Debian's chromium, headless, renders the page from file:// at 1280 and at 360 pixels wide;
# the screenshots are kept in ARTIFACT_DIR (html-report-1280.png, html-report-360.png), and
# the page as the browser built it (--dump-dom) must hold the charts' bars and the totals.
set -u
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" tallix-browser
tallix=$(realpath "$1")
artifacts=$(realpath -m "$2")
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
mkdir -p "$artifacts" "$scratch/board/NETMAIL" "$scratch/board/OUTBOUND"
cp -R "$here/../examples/board/." "$scratch/board/"
(cd "$scratch/board" && TZ=UTC TALLIX_DRIVES="C=$scratch" ASAN_OPTIONS=verify_asan_link_order=0 \
  frozen "2026-03-15 09:05:07" "$tallix" /Q --html=report.html >/dev/null 2>&1 </dev/null) ||
  fail "the sample board run failed"
page="file://$scratch/board/report.html"

# chromium WIDTH HEIGHT ARGS...: one headless run with a profile of its own (it runs as root in
# CI, hence no sandbox).
chromium_at() {
  local width=$1 height=$2
  shift 2
  timeout 120 chromium --headless --no-sandbox --disable-gpu --hide-scrollbars --no-first-run \
    --user-data-dir="$scratch/profile" --window-size="$width,$height" "$@" 2>>"$scratch/chromium.log"
}

for size in 1280x1800 360x2600; do
  width=${size%x*}
  shot="$artifacts/html-report-$width.png"
  rm -f "$shot"
  chromium_at "$width" "${size#*x}" --screenshot="$shot" "$page" >/dev/null
  # The PNG header's width: the page was drawn at the size asked for.
  drawn=$(od -An -tu1 -j16 -N4 "$shot" 2>/dev/null | awk '{print $1*16777216 + $2*65536 + $3*256 + $4}')
  [[ $drawn == "$width" ]] || fail "no screenshot $width pixels wide (got '${drawn:-none}'): $(tail -n 3 "$scratch/chromium.log")"
  chromium_at "$width" "${size#*x}" --dump-dom "$page" >"$scratch/dom-$width.html"
  /usr/bin/python3 "$here/export_check.py" dom "$scratch/dom-$width.html" || failed=1
done
exit "$failed"
