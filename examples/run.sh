#!/usr/bin/env bash
# Copies the sample board to a scratch directory and runs the program's main job there, so the
# repository's copy is never changed: run.sh TALLIX DESTINATION
set -euo pipefail
tallix=$(realpath "$1")
dest=$2
here=$(cd "$(dirname "$0")" && pwd)
rm -rf "$dest"
mkdir -p "$dest"
cp -R "$here/board/." "$dest/"
cd "$dest"
# The display files and every detail report: mail received from each node (/D), the hub's
# daily messages per conference (/H), mail sent to each node (/M) and each node's summary (/T).
"$tallix" /D /H /M /T
echo
echo "Output written to $dest:"
ls "$dest" | grep -E '^(TALLIX|RECVD|DTL-|NDMSG|SUMRY)' | sed 's/^/  /'
echo "Board files in: $here/board (unchanged)"
