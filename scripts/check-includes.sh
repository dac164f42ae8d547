#!/usr/bin/env bash
# Checks that the folders of src/ build on each other in the order of their layers, as the README
# draws them:
#
#   text  →  model, merge, platform  →  notebook  →  main  →  navigation, search, titlelist, settings
#         →  app, tool
#
# A folder includes folders of its own layer or of the layers below it, never of a layer above,
# and the folders of one layer include each other in no loop. The command-line tool runs without
# the windows: tool includes nothing of main or the feature folders. Every folder of src/ must have
# its place here. Prints each include line that breaks the order.
set -euo pipefail
cd "$(dirname "$0")/.."

declare -A layer=(
  [text]=0
  [model]=1 [merge]=1 [platform]=1
  [notebook]=2
  [main]=3
  [navigation]=4 [search]=4 [titlelist]=4 [settings]=4
  [app]=5 [tool]=5
)
# Folders that a folder may not include although they sit below it.
declare -A barred=(
  [tool]="platform main navigation search titlelist settings"
)

failed=0
for folder in src/*/; do
  folder=$(basename "$folder")
  if [[ -z "${layer[$folder]+set}" ]]; then
    echo "check-includes: src/$folder has no layer; give it one in $0" >&2
    failed=1
  fi
done

includes=$(grep -rHn '^#include "[a-z_]*/' src --include='*.cpp' --include='*.h' |
  sed -E 's|^src/([a-z_]+)/([^:]*):([0-9]+):#include "([a-z_]+)/.*$|\1 \4 src/\1/\2:\3|' |
  awk '$1 != $2')

while read -r from to where; do
  [[ -z "$from" ]] && continue
  if [[ -z "${layer[$to]+set}" ]]; then
    echo "  $where: $from includes $to, which is no folder of src/" >&2
    failed=1
  elif [[ -n "${layer[$from]+set}" ]] && ((layer[$to] > layer[$from])); then
    echo "  $where: $from includes $to, a layer above it" >&2
    failed=1
  elif [[ " ${barred[$from]:-} " == *" $to "* ]]; then
    echo "  $where: $from may not include $to" >&2
    failed=1
  fi
done <<<"$includes"

if ! loop=$(cut -d' ' -f1,2 <<<"$includes" | sort -u | tsort 2>&1 >/dev/null); then
  folders=$(sed -n 's/^tsort: \([a-z_]*\)$/\1/p' <<<"$loop" | tr '\n' ' ')
  echo "check-includes: these folders of src/ include each other in a loop: $folders" >&2
  while read -r from to where; do
    if [[ " $folders " == *" $from "* && " $folders " == *" $to "* ]]; then
      echo "  $where: $from includes $to" >&2
    fi
  done <<<"$includes"
  failed=1
fi

if ((failed)); then
  echo "check-includes: the folders of src/ break the order of the layers" >&2
  exit 1
fi
echo "check-includes: the folders of src/ build on each other in the order of their layers"
