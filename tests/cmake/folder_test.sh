#!/usr/bin/env bash
# quorvel_embed(DIRECTORY ... INDEX ...) under Ninja, Makefiles and Ninja Multi-Config: a file
# added, changed or removed in the folder is embedded again by the next build, a file touched
# once and no more, compiling nothing of the program's own; a second configuration embeds
# nothing again. Under Makefiles the folder is embedded in the object form,
# its index a C source beside the object. Built with clang: a shared library of the project
# has a precompiled header.
#   folder_test.sh BUILD_DIR SOURCE_DIR
source "$(dirname "$0")/common.sh"

# Builds and lists what folder_app holds, and what folder_filtered holds (EXCLUDE many *.css,
# INCLUDE *.txt index.*), against what is expected.
expect() {
  local what=$1 expected=$2 filtered=$3 program
  # A pipe taken for a file would block the build for ever.
  timeout 300 cmake --build "$tree/build" --config Debug >"$work/log" 2>&1 || { cat "$work/log"; fail "$generator: build ($what)"; }
  program=$tree/build/Debug/folder_app
  [[ -x $program ]] || program=$tree/build/folder_app
  "$program" --list >"$work/list" || fail "$generator: folder_app --list"
  "${program/folder_app/folder_empty}" || fail "$generator, $what: the empty folder's index"
  "${program/folder_app/folder_left_out}" || fail "$generator, $what: the index of a folder left out"
  # many/, apart: 1100 files, each holding its own number but one.
  got=$(grep -v '^many/' "$work/list")
  [[ $(grep -c '^many/' "$work/list") == 1100 ]] || fail "$generator, $what: not 1100 files in many/"
  grep -qx "many/1500.txt 4 ${many_1500:-1500}" "$work/list" || fail "$generator, $what: many/1500.txt"
  [ "$got" = "$expected" ] || fail "$generator, $what: got
$got
expected
$expected"
  got=$("${program/folder_app/folder_filtered}" --list) || fail "$generator: folder_filtered --list"
  [ "$got" = "$filtered" ] || fail "$generator, $what: folder_filtered holds
$got
expected
$filtered"
}

# After a change to index.html: the next build embeds folder_app's folder once and compiles
# none of the program's own sources; the one after it does nothing at all.
settled() {
  local what=$1 text=$2 embedded
  expect "$what" "css/main.css 6 body{}
img/a b.txt 2 ab
img/new.txt 3 new
index.html 11 $text
linked/x.txt 6 linked" "img/a b.txt 2 ab
img/new.txt 3 new
index.html 11 $text
linked/x.txt 6 linked"
  embedded=$(grep -v "Embedding the index" "$work/log" | grep -c "Embedding .* in folder_app\$" || true)
  [[ $embedded == 1 ]] || { cat "$work/log"; fail "$generator, $what: embedded $embedded times, not once"; }
  ! grep "Building .*check_folder" "$work/log" || fail "$generator, $what: the program's source compiled again"
  cp "$work/log" "$work/log.first"
  timeout 300 cmake --build "$tree/build" --config Debug >"$work/log" 2>&1 || { cat "$work/log"; fail "$generator: build"; }
  ! grep -E "Embedding|Building|Linking" "$work/log" || fail "$generator, $what: the next build did it again"
}

for generator in Ninja "Unix Makefiles" "Ninja Multi-Config"; do
  tree="$work/${generator// /-}"
  mkdir -p "$tree" && cp -r "$here/consumer/folder" "$tree/src"
  # What the folder may hold besides files, taken as quorvel -r takes it: a link to a folder
  # outside it is followed; a loop, a link to nothing, a pipe and a socket are left out, each
  # named when configuring.
  site=$tree/src/site
  mkdir "$tree/src/elsewhere" && printf 'linked' >"$tree/src/elsewhere/x.txt"
  ln -s ../elsewhere "$site/linked"
  ln -s .. "$site/css/up"
  ln -s nowhere "$site/gone"
  mkfifo "$site/pipe"
  # More files than one part holds: the folder is embedded in parts.
  mkdir "$site/many"
  for i in $(seq 1000 2099); do printf '%s' "$i" >"$site/many/$i.txt"; done
  many_1500=1500
  perl -MIO::Socket::UNIX -e 'IO::Socket::UNIX->new(Local => $ARGV[0], Listen => 1) or die "$!\n"' "$site/socket"
  form=auto
  [[ $generator == "Unix Makefiles" ]] && form=object
  # clang, which refuses a precompiled header made with other flags than a source's.
  cmake -S "$tree/src" -B "$tree/build" -G "$generator" -DCMAKE_BUILD_TYPE=Debug -DFOLDER_FORM=$form \
    -DCMAKE_C_COMPILER=clang \
    -Dquorvel_DIR="$prefix/lib/cmake/quorvel" >"$work/log" 2>&1 || { cat "$work/log"; fail "$generator: configure"; }
  said=$(tr -s '\n ' '  ' <"$work/log")
  for left_out in "css/up: a symbolic link back to a folder above it" "gone: a symbolic link to nothing" \
    "pipe: a pipe" "socket: a socket"; do
    grep -q "site/$left_out" <<<"$said" || { cat "$work/log"; fail "$generator: no word of site/$left_out"; }
  done
  # What EXCLUDE and INCLUDE leave out is not told: the loop alone is (its files are *.txt).
  grep -q 'quorvel_embed(folder_filtered): left out of [^ ]*/site, as quorvel -r leaves them out: [^ ]*/site/css/up: a symbolic link back to a folder above it Call Stack' <<<"$said" ||
    { cat "$work/log"; fail "$generator: folder_filtered's entries left out are not the loop alone"; }
  grep -q 'quorvel_embed(folder_filtered): EXCLUDE "\*.mpa" matches nothing in [^ ]*/site Call Stack' <<<"$said" ||
    { cat "$work/log"; fail "$generator: no word of the pattern that matches nothing"; }
  expect "first build" 'css/main.css 6 body{}
img/a b.txt 2 ab
index.html 11 <p>home</p>
linked/x.txt 6 linked' 'img/a b.txt 2 ab
index.html 11 <p>home</p>
linked/x.txt 6 linked'
  if [[ $generator == "Ninja Multi-Config" ]]; then
    # One installed quorvel, one set of embedded sources for every configuration: another
    # configuration compiles them, and embeds nothing again.
    cmake --build "$tree/build" --config Release >"$work/log" 2>&1 || { cat "$work/log"; fail "$generator: Release build"; }
    ! grep "Embedding" "$work/log" || fail "$generator: the Release build embedded again"
  fi
  # Modification times of one second apart, whatever the file system keeps.
  sleep 1
  printf 'new' >"$tree/src/site/img/new.txt"
  expect "a file added" 'css/main.css 6 body{}
img/a b.txt 2 ab
img/new.txt 3 new
index.html 11 <p>home</p>
linked/x.txt 6 linked' 'img/a b.txt 2 ab
img/new.txt 3 new
index.html 11 <p>home</p>
linked/x.txt 6 linked'
  sleep 1
  printf '<p>away</p>' >"$tree/src/site/index.html"
  expect "a file changed" 'css/main.css 6 body{}
img/a b.txt 2 ab
img/new.txt 3 new
index.html 11 <p>away</p>
linked/x.txt 6 linked' 'img/a b.txt 2 ab
img/new.txt 3 new
index.html 11 <p>away</p>
linked/x.txt 6 linked'
  # As under Ninja, whose rules restat their outputs: a file touched, or changed within its
  # size, is embedded once, and then nothing is; the header is left as it was, so the
  # program's own source is not compiled again.
  sleep 1
  touch "$tree/src/site/index.html"
  settled "a file touched" '<p>away</p>'
  sleep 1
  printf '<p>here</p>' >"$tree/src/site/index.html"
  settled "a file changed within its size" '<p>here</p>'
  # One file changed within its length in a folder of parts: its part is embedded and compiled
  # again, no other part, and not the index, which stays as it was.
  sleep 1
  printf 'XXXX' >"$site/many/1500.txt"
  many_1500=XXXX
  settled "a file of many changed" '<p>here</p>'
  # many/ is left out of folder_filtered: a file of it changed embeds nothing of that target.
  ! grep "Embedding .* in folder_filtered$" "$work/log.first" ||
    fail "$generator: folder_filtered embedded again for a file it leaves out"
  grep -q "Embedding part [0-9]* of .* in folder_app$" "$work/log.first" ||
    fail "$generator: the folder was not embedded in parts"
  ! grep -E "Building .*folder_app_[0-9]*\.index\.c" "$work/log.first" ||
    fail "$generator: the index compiled again for a file changed within its length"
  compiled=$(grep -cE "Building .*folder_app\.dir/.*folder_app_[0-9]*\.c" "$work/log.first" || true)
  [[ $compiled == "$( [[ $form == object ]] && echo 0 || echo 1)" ]] ||
    { cat "$work/log.first"; fail "$generator: $compiled parts compiled again for one file changed"; }
  sleep 1
  rm "$tree/src/site/img/a b.txt"
  expect "a file removed" 'css/main.css 6 body{}
img/new.txt 3 new
index.html 11 <p>here</p>
linked/x.txt 6 linked' 'img/new.txt 3 new
index.html 11 <p>here</p>
linked/x.txt 6 linked'
done
echo "folder: all passed"
