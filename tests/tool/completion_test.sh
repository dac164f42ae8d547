#!/usr/bin/env bash
# The bash completion of qeltool: commands, each command's options and the values of --format.
set -euo pipefail
source "$1"
complete_words() {
  COMP_WORDS=("$@")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  _qeltool
  echo "${COMPREPLY[*]}"
}
expect() {
  local got
  got=$(complete_words "${@:2}")
  [[ "$got" == "$1" ]] || { echo "completing '${*:2}': got '$got', expected '$1'" >&2; exit 1; }
}
expect "grep" qeltool gr
expect "export" qeltool ex
expect "merge" qeltool me
expect "--name" qeltool merge --n
expect "--all" qeltool cat --a
expect "--dry-run" qeltool mv --d
expect "--count --color --color=always --color=auto --color=never" qeltool grep --co
expect "--id" qeltool cat --i
expect "html markdown text" qeltool export --format ""
expect "markdown text" qeltool import --format ""
expect "--replace" qeltool import --re
echo "completion: ok"
