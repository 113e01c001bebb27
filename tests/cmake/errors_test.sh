#!/usr/bin/env bash
# Each case of tests/cmake/errors must stop the configure with quorvel_embed's own message (a
# pattern, written from the rule) and never speak in the command line's options.
#   errors_test.sh BUILD_DIR SOURCE_DIR
source "$(dirname "$0")/common.sh"
cases=(
  "no_target|quorvel_embed\(nothing\): no target of that name"
  "interface|quorvel_embed\(headers\): a INTERFACE_LIBRARY target compiles nothing"
  "alias|quorvel_embed\(app_alias\): an ALIAS target; name the target itself, app"
  "imported|quorvel_embed\(tool\): an IMPORTED target"
  "other_folder|quorvel_embed\(other_app\): call it in the folder that defines the target, .*/other"
  "unknown_argument|quorvel_embed\(app\): unknown arguments: STATIC"
  "missing_value|quorvel_embed\(app\): PREFIX given without a value"
  "no_files|quorvel_embed\(app\): FILES names nothing"
  "name_count|quorvel_embed\(app\): 2 FILES but 1 NAMES"
  "invalid_name|quorvel_embed\(app\): NAMES \"not valid\": expected a C identifier"
  "invalid_prefix|quorvel_embed\(app\): PREFIX \"1st\": expected the start of a C identifier"
  "type|quorvel_embed\(app\): TYPE \"int\": expected char, unsigned char, signed char or uint8_t"
  "form|quorvel_embed\(app\): FORM \"hex\": expected auto, array, string or object"
  "align|quorvel_embed\(app\): ALIGN \"3\": expected a power of two from 1 to 4096"
  "header|quorvel_embed\(app\): HEADER \"include/a.h\": expected a file name"
  "keyword_file|quorvel_embed\(app\): .*'int'.*NAMES"
  "keyword_name|quorvel_embed\(app\): .*'main'"
  "same_base_name|quorvel_embed\(app\): .*sub1/logo.bin.*sub2/logo.bin.*'logo_bin'.*NAMES.*PREFIX"
  "non_ascii|quorvel_embed\(app\): .*'___bin'.*NAMES.*PREFIX"
  "size_name|quorvel_embed\(app\): .*'a_size'.*NAMES.*PREFIX"
  "two_calls|quorvel_embed\(app\): .*sub1/logo.bin and .*sub2/logo.bin both give the name 'logo_bin'"
  "static_library|quorvel_embed\(app\): .*sub2/logo.bin gives the name 'logo_bin', as .*sub1/logo.bin does in lib.*NAMES.*PREFIX"
  "directory_no_index|quorvel_embed\(app\): DIRECTORY and INDEX go together"
  "directory_and_files|quorvel_embed\(app\): DIRECTORY embeds a folder; FILES and NAMES go in a call of their own"
  "directory_missing|quorvel_embed\(app\): DIRECTORY .*/nowhere is not a folder"
  "directory_index_name|quorvel_embed\(app\): INDEX \"9lives\": expected a C identifier"
  "directory_nothing_matches|quorvel_embed\(app\): nothing in .*/other matches \*.none"
  "exclude_without_directory|quorvel_embed\(app\): EXCLUDE and INCLUDE choose among the files of a folder: DIRECTORY <dir> INDEX <name> EXCLUDE <pattern>..."
  "include_without_directory|quorvel_embed\(app\): EXCLUDE and INCLUDE choose among the files of a folder"
  "exclude_bad_class|quorvel_embed\(app\): EXCLUDE \"\[a\": a '\[' without its '\]'"
  "include_empty|quorvel_embed\(app\): INCLUDE \"\": the pattern is empty"
  "glob_filtered_to_nothing|quorvel_embed\(app\): nothing in .*/other matches \*.txt that EXCLUDE and INCLUDE keep"
  "semicolon_makefiles|quorvel_embed\(app\): .*/a;b.bin: a name holding ';' cannot be a dependency of Unix Makefiles.*without ';'.*COPYONLY.*Ninja"
  "directory_semicolon|quorvel_embed\(app\): a file in .*/semi has a name holding ';' \(\".*/semi/a\" is part of it\), which a glob cannot list; rename it, or leave it out with GLOB"
  "object_unknown_target|quorvel_embed\(app\): FORM object: quorvel writes no object for this build's compiler \(system Haiku, processor x86_64\); use FORM array or string"
  "object_form_object_library|quorvel_embed\(objects\): FORM object: an OBJECT library hands on only the objects it compiles.*FORM array or string"
  "web_without_index|quorvel_embed\(app\): WEB describes a folder's index: DIRECTORY <dir> INDEX <name> WEB"
  "web_other_method|quorvel_embed\(app\): WEB keeps gzip variants only: COMPRESS gzip"
  "web_level|quorvel_embed\(app\): LEVEL \"12\": expected 1 to 9, with COMPRESS gzip"
  "mime_types_without_web|quorvel_embed\(app\): MIME_TYPES gives the types of WEB"
  "mime_types_missing|quorvel_embed\(app\): MIME_TYPES .*/none.types is not a file"
  "object_library|quorvel_embed\(objects\): .*sub1/logo.bin gives the name 'logo_bin', as .*sub2/logo.bin does in app"
)
failed=0
for case in "${cases[@]}"; do
  name=${case%%|*} expected=${case#*|}
  # Makefiles, whatever CMAKE_GENERATOR says: one case is about what they cannot do.
  if cmake -S "$here/errors" -B "$work/$name" -G "Unix Makefiles" -DCASE="$name" \
    -DCMAKE_PREFIX_PATH="$prefix" \
    >"$work/$name.log" 2>&1; then
    echo "FAIL $name: configured" >&2 && failed=1 && continue
  fi
  # CMake wraps long messages: compare them as one line.
  said=$(tr -s '\n ' '  ' <"$work/$name.log")
  if ! grep -Eq "$expected" <<<"$said" || grep -Eq -- '--name|--prefix' <<<"$said"; then
    echo "FAIL $name: expected /$expected/, got:" >&2 && cat "$work/$name.log" >&2 && failed=1
  else
    echo "ok   $name"
  fi
done
exit $failed
