# quorvel_embed's EXCLUDE and INCLUDE, which CMake applies itself to the files it globs, against
# the rules quorvel -r --exclude follows: each row names the patterns, a path beneath the folder,
# and whether the file stays. Then the patterns refused, with quorvel's own reasons.
#   cmake -DMODULE=.../QuorvelEmbed.cmake -P glob_test.cmake
include("${MODULE}")

set(failures 0)
# keeps(<stays: YES|NO> <path> [EXCLUDE <pattern>...] [INCLUDE <pattern>...])
function(keeps expected path)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "EXCLUDE;INCLUDE")
  set(arg_DIRECTORY "/src/site (1)")
  _quorvel_embed_filters(test)
  _quorvel_embed_kept(files "${arg_DIRECTORY}/${path}")
  set(stays NO)
  if(NOT files STREQUAL "")
    set(stays YES)
  endif()
  if(NOT stays STREQUAL expected)
    message(SEND_ERROR "${path} with EXCLUDE ${arg_EXCLUDE} INCLUDE ${arg_INCLUDE}: "
      "stays ${stays}, expected ${expected}")
  endif()
endfunction()

string(ASCII 195 169 e_acute)  # é in UTF-8
string(ASCII 195 168 e_grave)  # è

# `*` and `?` within a name, `?` one character however many bytes; a name alone at any depth.
keeps(NO  "js/app.js.map" EXCLUDE "*.map")
keeps(NO  ".map" EXCLUDE "*.map")
keeps(YES "js/app.js" EXCLUDE "*.map")
keeps(YES "a.txt" EXCLUDE "a.t")
keeps(NO  "x/a.txt" EXCLUDE "?.txt")
keeps(NO  "${e_acute}.txt" EXCLUDE "?.txt")
keeps(YES "ab.txt" EXCLUDE "?.txt")
keeps(YES "a/b" EXCLUDE "a?b")
keeps(NO  "img/sub/.DS_Store" EXCLUDE ".DS_Store")
keeps(YES "img/x.DS_Store" EXCLUDE ".DS_Store")
# Characters CMake's expressions would read: each only itself.
keeps(YES "aXb" EXCLUDE "a.b")
keeps(NO  "a+b(1)|c$^" EXCLUDE "a+b(1)|c$^")
keeps(YES "aab(1)|c$^" EXCLUDE "a+b(1)|c$^")
# A folder and everything beneath it; a trailing '/' for folders only; '/' ties to the start.
keeps(NO  "node_modules/x/y.js" EXCLUDE "node_modules")
keeps(NO  "lib/node_modules/y.js" EXCLUDE "node_modules")
keeps(YES "lib/node_modules.js" EXCLUDE "node_modules")
keeps(NO  "drafts/a.md" EXCLUDE "drafts/")
keeps(YES "notes/drafts" EXCLUDE "drafts/")
keeps(NO  "a.map" EXCLUDE "/a.map")
keeps(YES "js/a.map" EXCLUDE "/a.map")
keeps(YES "web/js/a.map" EXCLUDE "js/*.map")
# `**` at the start, in the middle, at the end; elsewhere it is `*`.
keeps(NO  "x/y/a.map" EXCLUDE "**/*.map")
keeps(NO  "assets/a.png" EXCLUDE "assets/**/*.png")
keeps(YES "assets/a.png" INCLUDE "assets/**/*.png")
keeps(YES "assets/x/y/a.png" INCLUDE "assets/**/*.png")
keeps(NO  "assets/x/y/a.jpg" INCLUDE "assets/**/*.png")
keeps(NO  "web/assets/a.png" INCLUDE "assets/**/*.png")
keeps(NO  "assets/x/y" EXCLUDE "assets/**")
keeps(YES "assetsx/y" EXCLUDE "assets/**")
keeps(YES "a/x/b/y/c" INCLUDE "a/**/b/**/c")
keeps(NO  "a/x/c" INCLUDE "a/**/b/**/c")
keeps(YES "ab.js" INCLUDE "a**.js")
keeps(NO  "a/b.js" INCLUDE "a**.js")
# Classes: listed, ranges, negated, ']' first, '-' last, '^' as a member, UTF-8 members.
keeps(NO  "b.txt" EXCLUDE "[abc].txt")
keeps(YES "d.txt" EXCLUDE "[abc].txt")
keeps(NO  "cx" EXCLUDE "[a-c]x")
keeps(NO  "dx" EXCLUDE "[!a-c]x")
keeps(YES "ax" EXCLUDE "[!a-c]x")
keeps(YES "a/x" EXCLUDE "a[!b]x")  # '/' is no character of a name
keeps(NO  "]" EXCLUDE "[]a]")
keeps(YES "]" EXCLUDE "[!]]")
keeps(NO  "-" EXCLUDE "[a-]")
keeps(NO  "^" EXCLUDE "[\\^]")
keeps(NO  "^x" EXCLUDE "[x^][x^]")
keeps(YES "a" EXCLUDE "[\\^]")
keeps(NO  "${e_grave}" EXCLUDE "[${e_acute}${e_grave}]")
keeps(NO  "${e_grave}" EXCLUDE "[!a]")
keeps(YES "a" EXCLUDE "[${e_acute}]")
keeps(YES "A.txt" EXCLUDE "[a-z]*")
# '\' escapes.
keeps(NO  "*.txt" EXCLUDE "\\*.txt")
keeps(YES "a.txt" EXCLUDE "\\*.txt")
keeps(NO  "[a]" EXCLUDE "\\[a]")
# Inclusions: some must match the file's own path; an exclusion wins.
keeps(YES "main.css" INCLUDE "*.html" "*.css")
keeps(NO  "app.js" INCLUDE "*.html" "*.css")
keeps(NO  "css/main.css" INCLUDE "css/")
keeps(NO  "drafts/a.html" INCLUDE "*.html" EXCLUDE "drafts")
# A Windows host: letters in either case, '\' a separator.
set(CMAKE_HOST_WIN32 TRUE)
keeps(NO  "x.map" EXCLUDE "*.MAP")
keeps(NO  "b.TXT" EXCLUDE "[A-C].txt")
keeps(YES "A.txt" EXCLUDE "[!a].txt")
keeps(NO  "js/vendor/x.js" EXCLUDE "JS\\Vendor")
unset(CMAKE_HOST_WIN32)
keeps(YES "x.map" EXCLUDE "*.MAP")

# Refused, as quorvel refuses them; and what CMake's expressions cannot match.
foreach(row
    "[a|a '[' without its ']'"
    "[z-a]|the range of a class runs backwards"
    "[a/b]|a class cannot hold '/', which no name holds"
    "a\\|'\\' at the end escapes nothing"
    "/|the pattern names no file or folder, only '/'"
    "[[:alpha:]]|named classes such as [:alpha:] are not known"
    "[!${e_acute}]|CMake's regular expressions cannot match a negated class")
  string(FIND "${row}" "|" bar)
  string(SUBSTRING "${row}" 0 ${bar} pattern)
  math(EXPR bar "${bar} + 1")
  string(SUBSTRING "${row}" ${bar} -1 expected)
  _quorvel_embed_glob_regex(regex folders error "${pattern}")
  string(FIND "${error}" "${expected}" at)
  if(NOT at EQUAL 0)
    message(SEND_ERROR "${pattern}: said \"${error}\", expected \"${expected}\"")
  endif()
endforeach()
