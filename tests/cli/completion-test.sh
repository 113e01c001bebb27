#!/usr/bin/env bash
# The bash completion offers file names whole, spaces included, after -o, --header and as FILE;
# values after --opt=, whether bash splits the word at '=' or not, and after an abbreviation.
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
# bash splits '--form=st' into '--form' '=' 'st' where '=' is in COMP_WORDBREAKS, as by default.
check '[string]' quorvel --form = st
check '[array][string][object]' quorvel --form =
check '[x86_64-pc-windows-msvc]' quorvel a.bin --target = x86_64-p
check '[with space.bin]' quorvel --output = wi
# Without '=' there, the word stays whole and each reply keeps the option.
check '[--form=string]' quorvel --form=st
check '[--type=unsigned\ char]' quorvel --type=un
# An unambiguous beginning of an option is the option; an ambiguous one is none.
check '[string]' quorvel --fo st
check '[two  spaces.h]' quorvel --hea tw
check '[--index][--index-source]' quorvel --ind
check '[--static]' quorvel --st
echo ok
