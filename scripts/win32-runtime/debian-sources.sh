#!/usr/bin/env bash
# Prints the machine's own apt sources of binary packages, one "URI SUITE SIGNED-BY COMPONENTS..."
# line per URI and suite (SIGNED-BY is "-" when the entry names no key file), from the one-line
# format (sources.list, *.list) and the deb822 format (*.sources). Files apt ignores are ignored.
set -euo pipefail
dir=${APT_SOURCES_DIR:-/etc/apt}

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
        for (a = 1; a <= n; a++) for (b = 1; b <= m; b++) print u[a], s[b], (key == "" ? "-" : key), components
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
