#!/usr/bin/env bash
# tests/cmake/consumer against the installed package, configured and built once with Ninja and
# every program run; the user's QUORVEL_EXECUTABLE stays unset.
#   consumer_test.sh BUILD_DIR SOURCE_DIR
source "$(dirname "$0")/common.sh"
cp -r "$here/consumer" "$work/consumer"
printf 'semi' >"$work/consumer/data/semi;colon.bin"
# The package by its folder: a quorvel looked for on the PATH would find only the false one.
# First the static libraries that consumer/installed links, built and installed by a build of
# their own, with Makefiles.
cmake -S "$here/archive" -B "$work/archive-build" -G "Unix Makefiles" \
  -Dquorvel_DIR="$prefix/lib/cmake/quorvel" >"$work/log" 2>&1 &&
  cmake --build "$work/archive-build" >>"$work/log" 2>&1 &&
  cmake --install "$work/archive-build" --prefix "$work/archive" >>"$work/log" 2>&1 ||
  { cat "$work/log"; fail "the archive libraries"; }
cmake -S "$work/consumer" -B "$work/build" -G Ninja -Dquorvel_DIR="$prefix/lib/cmake/quorvel" \
  -Darchive_DIR="$work/archive/lib/cmake/archive" >"$work/log" 2>&1 || { cat "$work/log"; fail "configure"; }
grep -q "QUORVEL_EXECUTABLE" "$work/build/CMakeCache.txt" && fail "QUORVEL_EXECUTABLE in the cache"
cmake --build "$work/build" >>"$work/log" 2>&1 || { cat "$work/log"; fail "build"; }
for program in found/found_app sibling/sibling_app scoping/scoping_app names/my-app \
  strict/c90_array strict/c90_string strict/generated_app strict/genex_app folder/folder_app \
  folder/folder_glob folder/folder_filtered \
  folder/folder_left_out object/object_app object/object_cxx object/object_scoping \
  object/object_scoping_folder installed/installed_app installed/installed_folder web/web_app; do
  "$work/build/$program" || fail "$program"
done
SEMICOLON_EXPECTED=semi "$work/build/object/semicolon_app" || fail "semicolon_app"
# The object form: an object in the program, none of the data compiled.
[[ -f $work/build/object/quorvel_embed/object_app/object_app_0.o ]] || fail "no object for object_app"
! grep -q "Building .*object_app_0" "$work/log" || fail "the object form's data was compiled"

# A file touched but not changed is embedded again, and nothing compiles again.
sleep 1 && touch "$work/consumer/data/text.txt"
cmake --build "$work/build" >"$work/log" 2>&1 || { cat "$work/log"; fail "rebuild"; }
grep -q "Embedding .*text.txt" "$work/log" || { cat "$work/log"; fail "the touched file was not embedded again"; }
! grep -E "Building|Linking" "$work/log" || fail "compiled again after a file was touched, not changed"

# A file changed in content, not in size, compiles its own source again, and not my-app's
# unity unit of its own sources, which sees only the declarations.
printf '\000\001\200\377 BLOB' >"$work/consumer/data/blob.bin"
cmake --build "$work/build" >"$work/log" 2>&1 || { cat "$work/log"; fail "rebuild"; }
grep -q "Building C object .*blob\|Building C object .*my-app_1" "$work/log" ||
  { cat "$work/log"; fail "the changed file's source was not compiled again"; }
! grep "Building C object .*Unity" "$work/log" || fail "the unity unit compiled again for embedded data"
# The file whose name holds ';' is a dependency of its own rules, whole.
sleep 1 && printf 'colon' >"$work/consumer/data/semi;colon.bin"
cmake --build "$work/build" >"$work/log" 2>&1 || { cat "$work/log"; fail "rebuild"; }
[[ $(grep -c "Embedding .*semi;colon.bin" "$work/log") == 2 ]] ||
  { cat "$work/log"; fail "the file holding ';' was not embedded again by both rules"; }
SEMICOLON_EXPECTED=colon "$work/build/object/semicolon_app" || fail "semicolon_app after the change"
# MIME_TYPES is a dependency of its folder's rule: a type changed there reaches the program.
sleep 1 && printf 'application/x-changed rec\n' >"$work/consumer/web/web.types"
cmake --build "$work/build" >"$work/log" 2>&1 || { cat "$work/log"; fail "rebuild"; }
WEB_TYPE=application/x-changed "$work/build/web/web_app" || fail "web_app after its types changed"
echo "consumer: all passed"
