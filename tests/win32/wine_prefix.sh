#!/bin/sh
# Makes the Wine prefix the Windows tests run in: wine_prefix.sh WINE PREFIX. Headless: no
# display is needed, and the dialogs that offer to install Mono and Gecko are turned off.
set -eu
wine=$1
prefix=$2
[ -f "$prefix/system.reg" ] && exit 0
rm -rf "$prefix"
WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" "$wine" wineboot -i >/dev/null 2>&1 || true
# The registry is written when the prefix's server ends.
WINEPREFIX=$prefix "$(dirname "$wine")/wineserver" -w
[ -f "$prefix/system.reg" ] || { echo "wineboot made no prefix in $prefix" >&2; exit 1; }
