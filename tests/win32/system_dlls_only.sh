#!/usr/bin/env bash
# The Windows program stands alone: every DLL it imports is one Windows itself has.
#   system_dlls_only.sh TALLIX.EXE
set -euo pipefail
program=$1
system_dlls='^(kernel32|user32|advapi32|shell32|msvcrt|ntdll|ws2_32|ucrtbase|api-ms-win-.*)\.dll$'
mapfile -t dlls < <(x86_64-w64-mingw32-objdump -p "$program" | sed -n 's/^\s*DLL Name: //p')
[ ${#dlls[@]} -gt 0 ] || { echo "$program: objdump shows no imports"; exit 1; }
status=0
for dll in "${dlls[@]}"; do
  if ! [[ ${dll,,} =~ $system_dlls ]]; then
    echo "$program needs $dll, which Windows does not have"
    status=1
  fi
done
[ "$status" = 0 ] && echo "$program imports only system DLLs: ${dlls[*]}"
exit "$status"
