#!/usr/bin/env bash
# Fails when the folders of src/ include each other in a circle (a includes b, b includes a, or a
# longer loop): each folder must build on the folders below it alone. Prints the include lines
# between the folders of the loop.
set -euo pipefail
cd "$(dirname "$0")/.."

includes=$(grep -rHn '^#include "[a-z_]*/' src --include='*.cpp' --include='*.h' |
  sed -E 's|^src/([a-z_]+)/([^:]*):([0-9]+):#include "([a-z_]+)/.*$|\1 \4 src/\1/\2:\3|' |
  awk '$1 != $2')
if loop=$(cut -d' ' -f1,2 <<<"$includes" | sort -u | tsort 2>&1 >/dev/null); then
  echo "check-includes: the folders of src/ include each other in no loop"
  exit 0
fi
folders=$(sed -n 's/^tsort: \([a-z_]*\)$/\1/p' <<<"$loop" | tr '\n' ' ')
echo "check-includes: these folders of src/ include each other in a loop: $folders" >&2
while read -r from to where; do
  if [[ " $folders " == *" $from "* && " $folders " == *" $to "* ]]; then
    echo "  $where: $from includes $to" >&2
  fi
done <<<"$includes"
exit 1
