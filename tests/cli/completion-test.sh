#!/usr/bin/env bash
# The bash completion offers file names whole, spaces included, after -o, --header and as FILE.
set -euo pipefail
completion=$(realpath "$1")
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cd "$dir"
touch 'with space.bin' 'two  spaces.h'
source "$completion"
compopt() { :; }  # only the line editor has completion options to set
check() {
  local expected=$1
  shift
  COMP_WORDS=("$@")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMPREPLY=()
  _quorvel
  local got
  got=$(printf '[%s]' "${COMPREPLY[@]}")
  [[ $got == "$expected" ]] || { echo "after '${COMP_WORDS[*]}': $got, expected $expected" >&2; exit 1; }
}
check '[with space.bin]' quorvel -o wi
check '[two  spaces.h]' quorvel --header tw
check '[with space.bin]' quorvel -n 4 wi
check '[unsigned\ char]' quorvel --type un
echo ok
