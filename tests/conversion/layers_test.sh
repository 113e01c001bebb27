#!/bin/bash
# The core's folders build on those below them only, so that each can be read, tested and
# changed without the ones above: files, then text, web, index and object, then the job that joins
# them. Prints each include that reaches up or sideways. Usage: layers_test.sh CONVERSION_DIR
set -uo pipefail
cd "$1" || exit 2
declare -A below=(
  [files]="files"
  [compress]="files compress"
  [text]="files text"
  [web]="files text web"
  [index]="files text web index"
  [object]="files object"
  [job]="files compress text web index object job"
)
failures=0
for folder in "${!below[@]}"; do
  while IFS= read -r line; do
    used=${line#*\"conversion/}
    used=${used%%/*}
    if [[ " ${below[$folder]} " != *" $used "* ]]; then
      echo "FAIL: $line: $folder/ may use only ${below[$folder]}" >&2
      failures=$((failures + 1))
    fi
  done < <(grep -H '^#include "conversion/[a-z]*/' "$folder"/*)
done
[ "$failures" = 0 ] && echo "layers_test: passed"
exit $((failures != 0))
