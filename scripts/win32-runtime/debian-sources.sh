#!/usr/bin/env bash
# The machine's own apt sources of binary packages, from the one-line format (sources.list,
# *.list) and the deb822 format (*.sources); files apt ignores are ignored.
#
#   debian-sources.sh            one "URI SUITE SIGNED-BY COMPONENTS..." line per URI and suite
#                                (SIGNED-BY is "-" when the entry names no key file)
#   debian-sources.sh RELEASE    a sources.list for amd64 and i386 packages of main: the
#                                machine's suites of RELEASE (RELEASE, RELEASE-updates...) and
#                                RELEASE-backports from each archive that serves RELEASE
#
# APT_SOURCES_DIR reads another folder than /etc/apt.
set -euo pipefail
dir=${APT_SOURCES_DIR:-/etc/apt}

if [[ $# -gt 0 ]]; then
  bash "$0" | awk -v release="$1" '
    $2 != release && index($2, release "-") != 1 { next }
    {
      options = "arch=amd64,i386" ($3 == "-" ? "" : " signed-by=" $3)
      print "deb [" options "] " $1 " " $2 " main"
      if ($2 == release) print "deb [" options "] " $1 " " release "-backports main"
    }' | sort -u
  exit 0
fi

for file in "$dir"/sources.list "$dir"/sources.list.d/*.list; do
  [[ -f $file ]] || continue
  sed -e 's/#.*//' "$file" | awk '
    $1 != "deb" { next }
    {
      options = ""; i = 2
      if ($2 ~ /^\[/) {
        while (i <= NF) { options = options " " $i; if ($(i++) ~ /\]$/) break }
      }
      key = "-"
      if (match(options, /signed-by=[^] ]+/)) key = substr(options, RSTART + 10, RLENGTH - 10)
      components = ""
      for (j = i + 2; j <= NF; j++) components = components " " $j
      print $i, $(i + 1), key components
    }'
done

for file in "$dir"/sources.list.d/*.sources; do
  [[ -f $file ]] || continue
  awk '
    function flush(   n, m, a, b, u, s) {
      if (types ~ /(^| )deb( |$)/ && enabled != "no") {
        n = split(uris, u, " "); m = split(suites, s, " ")
        for (a = 1; a <= n; a++)
          for (b = 1; b <= m; b++) print u[a], s[b], (key == "" ? "-" : key), components
      }
      types = uris = suites = components = key = enabled = ""
    }
    /^[ \t]*#/ { next }
    /^[ \t]*$/ { flush(); next }
    /^[^ \t]/ {
      field = tolower($1); sub(/:$/, "", field)
      value = $0; sub(/^[^:]*:[ \t]*/, "", value)
      if (field == "types") types = value
      else if (field == "uris") uris = value
      else if (field == "suites") suites = value
      else if (field == "components") components = value
      else if (field == "signed-by") key = value
      else if (field == "enabled") enabled = tolower(value)
    }
    END { flush() }' "$file"
done
