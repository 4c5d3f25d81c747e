#!/usr/bin/env bash
# No file includes a header of a layer above its own:
#
#   layering_check.sh SOURCE-DIR
#
# The layers and their order are TALLIX_LAYERS in the top CMakeLists.txt, lowest first; a file
# belongs to the layer of the first folder under src/ (src/platform/posix/ is the platform's).
# The test support in a layer's fake/ folder is for tests and other test support only: the
# program never includes it.
set -euo pipefail
root=$(realpath "${1:-.}")
layers=$(sed -n 's/^set(TALLIX_LAYERS \(.*\))$/\1/p' "$root/CMakeLists.txt")
[[ -n $layers ]] || { echo "no TALLIX_LAYERS in $root/CMakeLists.txt" >&2; exit 1; }
declare -A rank
i=0
for layer in $layers; do rank[$layer]=$i; i=$((i + 1)); done

failures=0
checked=0
while IFS= read -r -d '' file; do
  relative=${file#"$root/src/"}
  own=${relative%%/*}
  [[ -n ${rank[$own]:-} ]] || { echo "$relative: not in a layer of TALLIX_LAYERS" >&2; failures=$((failures + 1)); continue; }
  checked=$((checked + 1))
  while IFS=: read -r line text; do
    included=${text#'#include "'}
    included=${included%%'"'*}
    target=${included%%/*}
    [[ -n ${rank[$target]:-} ]] || continue
    if [[ $included == */fake/* && $relative != *_test.cpp && $relative != */fake/* ]]; then
      echo "$relative:$line includes \"$included\": test support in the program" >&2
      failures=$((failures + 1))
    fi
    if ((rank[$target] > rank[$own])); then
      echo "$relative:$line includes \"$included\": $target lies above $own" >&2
      failures=$((failures + 1))
    fi
  done < <(grep -n '^#include "' "$file" || true)
done < <(find "$root/src" -type f \( -name '*.h' -o -name '*.cpp' \) -print0)

if ((failures > 0)); then
  echo "layering: $failures includes break the layering" >&2
  exit 1
fi
echo "layering: $checked files, no include runs upward ($layers)"
