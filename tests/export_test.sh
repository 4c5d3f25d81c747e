#!/usr/bin/env bash
# The --json and --html exports end to end:
#
#   export_test.sh TALLIX MAKE_LOG
#
# On the sample board: the numbers counted by hand, every other output the same bytes as a run
# without the exports, the JSON on standard output alone with --json=-, nothing written with
# /S, after an error box or onto the log. Then the schema over the exports of generated and
# awkward boards (an empty log, a log without sessions, years of sessions, counts past 32 bits,
# code page 437 letters and markup in tags and addresses), and the HTML read by a strict parser.
set -u
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" tallix-export
tallix=$(realpath "$1")
make_log=$(realpath "$2")
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(dirname "$here")
# Debian's python3, which python3-jsonschema installs into.
python=/usr/bin/python3
if ! "$python" -c 'import jsonschema' 2>/dev/null; then
  echo "export_test: needs $python with jsonschema (Debian package python3-jsonschema)"
  exit 1
fi

check() { "$python" "$here/export_check.py" "$@" || failed=1; }

# board NAME FROM...: a fresh copy of the board directories FROM, laid over each other.
board() {
  local name=$1
  shift
  rm -rf "${scratch:?}/$name"
  mkdir -p "$scratch/$name/NETMAIL" "$scratch/$name/OUTBOUND"
  for from in "$@"; do cp -R "$from/." "$scratch/$name/"; done
}

# run NAME ARGS...: the program in board NAME at a fixed moment; standard output and error go
# to $scratch/NAME.out and .err, the exit code to $code.
run() {
  local name=$1
  shift
  (cd "$scratch/$name" && TZ=UTC TALLIX_DRIVES="C=$scratch" ASAN_OPTIONS=verify_asan_link_order=0 \
    frozen "2026-03-15 09:05:07" "$tallix" "$@" >"$scratch/$name.out" 2>"$scratch/$name.err" </dev/null)
  code=$?
}

expect_code() {
  [[ $code == "$1" ]] || fail "$2: exit code $code, expected $1; standard error: $(head -c 400 "$scratch/$3.err")"
}

# ---- the sample board

board plain "$root/examples/board"
run plain /Q /D /H /M /T
expect_code 0 "the sample board" plain
board export "$root/examples/board"
mkdir -p "$scratch/www"
run export /Q /D /H /M /T --json=activity.json "--html=$scratch/www/report.html"
expect_code 0 "the sample board with both exports" export
check sample "$scratch/export/activity.json"
check html "$scratch/www/report.html" "SYSOPS_3645" "1:3645/22.3" "BADECHO"
# The exports change no other byte, on disk or on the console.
diff -r --exclude=activity.json "$scratch/plain" "$scratch/export" >/dev/null ||
  fail "the exports changed other outputs: $(diff -rq --exclude=activity.json "$scratch/plain" "$scratch/export" | head -5)"
cmp -s "$scratch/plain.out" "$scratch/export.out" || fail "the exports changed the console output"
leftover=$(find "$scratch" -name '.*.tmp')
[[ -z $leftover ]] || fail "temporary files left: $leftover"

# --json=-: standard output holds the document alone, the console's lines go to standard error.
board stdout "$root/examples/board"
run stdout /Q --json=-
expect_code 0 "--json=-" stdout
cmp -s "$scratch/stdout.out" "$scratch/export/activity.json" ||
  fail "--json=- wrote something else than the document: $(head -c 200 "$scratch/stdout.out")"
grep -q "Activity Log Analyzer" "$scratch/stdout.err" || fail "--json=-: the banner is not on standard error"

# No export with /S, after an error box, or onto the log.
board split "$root/examples/board"
run split /S --json=split.json --html=split.html
expect_code 0 "/S with the exports" split
[[ ! -e $scratch/split/split.json && ! -e $scratch/split/split.html ]] || fail "/S wrote an export"
grep -q "no --json or --html export is written" "$scratch/split.err" || fail "/S did not say the exports are not written"
board missing "$root/examples/board"
run missing /Q /L:NOPE.LOG --json=x.json --html=x.html
expect_code 1 "a missing log" missing
[[ ! -e $scratch/missing/x.json && ! -e $scratch/missing/x.html ]] || fail "an error box run wrote an export"
for option in --json=qp.log "--html=$scratch/onlog/QP.LOG"; do
  board onlog "$root/examples/board"
  run onlog /Q "$option"
  expect_code 1 "$option" onlog
  cmp -s "$scratch/onlog/QP.LOG" "$root/examples/board/QP.LOG" || fail "$option changed the log"
  grep -q "it leads to the log being read" "$scratch/onlog.err" || fail "$option: no word of the log"
done

# ---- the schema over many boards

board generated
# Two megabytes of the generator's log are some fifty days of a busy hub.
"$make_log" "$scratch/generated" 2 >/dev/null || fail "the log generator failed"
board empty "$root/tests/boards/tiny"
: >"$scratch/empty/QP.LOG"
board no_session "$root/tests/scenarios/log_without_session_line/board"
board big_counts "$root/tests/scenarios/counts_past_16_and_32_bits/board"
# Three more packets of 2,000,000,000 bytes each: 10 billion bytes from one node.
for packet in 3 4 5; do
  printf '!  Processing: 0000000%s.PKT - 2000000000 bytes\r\n!  From: 1:400/2  To: 1:400/1  (Type 2+)\r\n' \
    "$packet" >>"$scratch/big_counts/QP.LOG"
done
board texts "$root/tests/boards/export_texts"
exports=()
for name in generated empty no_session big_counts texts; do
  run "$name" /Q --json=activity.json --html=activity.html
  expect_code 0 "the $name board" "$name"
  exports+=("$scratch/$name/activity.json")
  check html "$scratch/$name/activity.html"
done
check schema "$root/doc/tallix-activity.schema.json" "${exports[@]}" "$scratch/export/activity.json"

facts() { "$python" -c "import json, sys; d = json.load(open(sys.argv[1], encoding='utf-8')); sys.exit(0 if ($2) else 1)" "$scratch/$1/activity.json" || fail "the $1 board: not $2"; }
facts generated 'd["period"]["more_than_31_days"] and len(d["days"]) == 31 and len(d["nodes"]) == 75'
facts empty 'd["period"]["first_session"] is None and d["days"] == [] and d["totals"]["sessions"] == 0'
facts no_session 'd["period"]["last_session"] is None and d["warnings"][0].startswith("no session found")'
facts big_counts 'd["totals"]["packets"]["received_bytes"] == 10**10 and d["nodes"][0]["bytes_received"] == 10**10'
facts texts '[c["tag"] for c in d["conferences"]] == ["<SCRIPT>&AMP;", "K\u00c4SE_\u00dcBER", "PASS&THRU"]'
check html "$scratch/texts/activity.html" "<SCRIPT>&AMP;" "K""$(printf '\xc3\x84')""SE_""$(printf '\xc3\x9c')""BER" \
  "<b>&1:2/3" "<I>&BAD" "PASS&THRU"

exit "$failed"
