# quorvel_embed(<target> FILES <file>...
#               [NAMES <id>...] [PREFIX <p>] [HEADER <name.h>]
#               [TYPE <type>] [FORM auto|array|string|object] [ALIGN <n>] [NUL] [COMMENTS]
#               [COMPRESS gzip|zlib|deflate|zstd [LEVEL <n>]])
# quorvel_embed(<target> DIRECTORY <dir> [GLOB <pattern>...] [EXCLUDE <glob>...]
#               [INCLUDE <glob>...] INDEX <name> [PREFIX <p>] [WEB [MIME_TYPES <file>]] ...)
#
# DIRECTORY embeds every file beneath <dir> (or those whose path beneath it matches a GLOB
# pattern, such as *.html or shaders/*.glsl, and that EXCLUDE and INCLUDE keep, read as quorvel
# -r --exclude --include reads them: EXCLUDE *.map node_modules drafts/), named after that path,
# with an index by that path:
# <name>_files, <name>_count and <name>_find() (see quorvel --index). The files are globbed with
# CONFIGURE_DEPENDS, which every generator checks at each build, so a file added or removed
# re-embeds the folder; the list is also kept in a file the rule depends on, so that a removal
# reruns the rule whether or not the generator tracks command lines. The folder is walked as
# quorvel -r walks it: links to folders are followed; a loop, a link to nothing, a pipe, a
# socket or a device is left out with a warning naming it. A folder of more than 1024 files is
# embedded in parts of at most about 1024 files, a source each, and its index apart: a file
# changed makes its own part again, and the index only when a length or the list changes.
#
# Embeds files into <target> at build time: each file becomes an array and its `_size`, declared
# in HEADER (default <target>_embedded.h, included as #include "<name.h>"). The sources are made
# again whenever an embedded file or quorvel itself changes. A target may call it several times;
# calls naming the same HEADER share it. COMMENTS keeps quorvel's comments (paths, printable
# characters), which nobody reads in a build: without it the sources compile faster, and as C90.
# FORM object gives the linker an object for the compiler's own target, nothing to compile; FORM
# auto takes it where the string form cannot serve (MSVC, or C++ without NUL), else the string
# form, else the array form.
#
# A file whose name holds ';' is named through a variable holding it escaped, as CMake's lists
# want it (set(file "a\;b.bin"), then FILES ${file}); Ninja's rules can depend on such a file,
# Makefiles' cannot, and the call says so.
#
# The embedded sources are the same in every configuration, made once, except where quorvel is
# built in this tree by a generator of several configurations: each configuration's quorvel then
# makes its own, so that building one configuration never makes another's out of date.
#
# Names: those of one target, over all its calls, are checked together here, at configure time,
# and so are those of a static or object library against every other target of the build (the
# linker would silently take one). In a shared library the arrays are hidden: each library and
# program keeps its own, whatever the others call theirs. A static or object library's symbols
# carry the target and its project (quorvel_<target>_<hash>_logo_bin), and its header defines
# the short names as macros: a program of another build, linking the installed library, keeps
# its own logo_bin apart from the library's. Keywords and the C library's names are
# refused by quorvel's own rule: asked of the tool, or, when quorvel is built in this same tree
# and cannot run yet, of that rule's source compiled on its own.
#
# COMPRESS stores each file compressed where that pays (see quorvel --compress): the target is
# linked with the library that unpacks it (zlib through find_package(ZLIB), libzstd through its
# CMake package or pkg-config) and compiled with QUORVEL_UNPACK_ZLIB or QUORVEL_UNPACK_ZSTD, so
# that quorvel_unpack() of the header serves it; a missing library stops the configure.
#
# WEB gives each entry of a folder's index what a server sends (see quorvel --web): its type, its
# ETag, Last-Modified from SOURCE_DATE_EPOCH when the build sets it, with COMPRESS gzip a gzip
# variant beside the bytes (nothing to unpack: no library is linked), and <name>_respond();
# MIME_TYPES names a file of types in mime.types format, before the built-in table. Its
# folder is embedded in one rule whatever its size: the index holds every file's ETag, so any
# change to any file makes the index again.
#
# The tool runs on the build machine, the same one in every folder: QUORVEL_EXECUTABLE when the
# user sets it, else the quorvel target of this build (from find_package, or from add_subdirectory
# when not cross-compiling), else a quorvel of the same major version found on the PATH.
#
# Needs CMake 3.21; it keeps its own policies, whatever the calling project asks for.

if(CMAKE_VERSION VERSION_LESS 3.21)
  message(FATAL_ERROR "quorvel_embed needs CMake 3.21 or newer; this is CMake ${CMAKE_VERSION}")
endif()

# Run by the build (cmake -P) after quorvel, for a static or object library's part: every symbol
# that the part's header declares, under the name the target's own code knows it by, as a macro.
if(DEFINED _QUORVEL_EMBED_SYMBOLS OR DEFINED _QUORVEL_EMBED_INDEX)
  # A process of its own (cmake -P): its policies are the module's.
  cmake_policy(VERSION 3.21...3.25)
endif()
if(DEFINED _QUORVEL_EMBED_SYMBOLS)
  file(READ "${_QUORVEL_EMBED_HEADER}" text)
  # Whole identifiers only: the index's include guard holds the index's symbol inside its own.
  string(REGEX MATCHALL "[^A-Za-z0-9_]${_QUORVEL_EMBED_SYMBOLS}[A-Za-z0-9_]+" symbols "${text}")
  list(TRANSFORM symbols REPLACE "^[^A-Za-z0-9_]" "")
  list(REMOVE_DUPLICATES symbols)
  string(LENGTH "${_QUORVEL_EMBED_SYMBOLS}" length)
  set(defines "")
  foreach(symbol IN LISTS symbols)
    string(SUBSTRING "${symbol}" ${length} -1 name)
    string(APPEND defines "#define ${name} ${symbol}\n")
  endforeach()
  file(WRITE "${_QUORVEL_EMBED_NAMES}" "${defines}")
  return()
endif()

# Run by the build (cmake -P) for the index of a folder embedded in parts: quorvel with the
# arguments that _QUORVEL_EMBED_INDEX holds, once any part's header has changed (a file added,
# removed or of another length, a name) or quorvel itself; not for a file changed within its
# length, which its own part embeds again, the index staying as it was.
if(DEFINED _QUORVEL_EMBED_INDEX)
  # What the index depends on, cheaply: the part headers' hashes, and when the tool and the
  # arguments (rewritten only when they change) were last written.
  file(TIMESTAMP "${_QUORVEL_EMBED_TOOL}" seen "%s" UTC)
  file(TIMESTAMP "${_QUORVEL_EMBED_INDEX}" arguments_written "%s" UTC)
  string(APPEND seen " ${arguments_written}")
  file(STRINGS "${_QUORVEL_EMBED_INDEX}.headers" part_headers)
  foreach(header IN LISTS part_headers)
    file(MD5 "${header}" hash)
    string(APPEND seen " ${hash}")
  endforeach()
  include("${_QUORVEL_EMBED_INDEX}")
  set(was "")
  if(EXISTS "${_QUORVEL_EMBED_INDEX}.seen")
    file(READ "${_QUORVEL_EMBED_INDEX}.seen" was)
  endif()
  set(made_all TRUE)
  foreach(file IN LISTS made_new)
    if(NOT EXISTS "${file}")
      set(made_all FALSE)
    endif()
  endforeach()
  if(made_all AND was STREQUAL seen)
    return()
  endif()
  file(REMOVE "${_QUORVEL_EMBED_INDEX}.seen")
  execute_process(COMMAND "${_QUORVEL_EMBED_TOOL}" ${arguments} RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "quorvel, making the index, ended with status ${status}")
  endif()
  file(WRITE "${_QUORVEL_EMBED_INDEX}.seen" "${seen}")
  return()
endif()

include_guard(GLOBAL)
cmake_policy(PUSH)
cmake_policy(VERSION 3.21...3.25)

# A quorvel on the PATH, of the same major version as the package or tree that holds this
# module, and not older.
function(_quorvel_embed_find_tool out)
  find_program(path quorvel NO_CACHE)
  if(NOT path)
    message(FATAL_ERROR "quorvel_embed: no quorvel to run on this machine: none on the PATH. "
      "Install it, or set QUORVEL_EXECUTABLE to one built for this machine.")
  endif()
  get_property(wanted GLOBAL PROPERTY QUORVEL_EMBED_VERSION)
  execute_process(COMMAND "${path}" --version OUTPUT_VARIABLE said ERROR_QUIET
                  RESULT_VARIABLE status)
  string(STRIP "${said}" said)
  string(REGEX MATCH "^quorvel (([0-9]+)[0-9.]*)" matched "${said}")
  set(version "${CMAKE_MATCH_1}")
  set(major "${CMAKE_MATCH_2}")
  string(REGEX MATCH "^[0-9]+" wanted_major "${wanted}")
  if(NOT status EQUAL 0 OR NOT matched OR
     (wanted AND (NOT major EQUAL wanted_major OR version VERSION_LESS wanted)))
    message(FATAL_ERROR "quorvel_embed: ${path}, found on the PATH, is not quorvel ${wanted} "
      "or a later ${wanted_major}.x (it says \"${said}\"); set QUORVEL_EXECUTABLE to one that is")
  endif()
  set(${out} "${path}" PARENT_SCOPE)
endfunction()

# The quorvel to run, its path when it can already run at configure time (for the name checks),
# what the generated sources depend on, and whether there is one quorvel per configuration.
function(_quorvel_embed_tool out_command out_path out_depends out_per_config)
  set(imported FALSE)
  if(TARGET quorvel::quorvel)
    get_target_property(imported quorvel::quorvel IMPORTED)
  endif()
  set(${out_per_config} FALSE PARENT_SCOPE)
  if(QUORVEL_EXECUTABLE)
    set(path "${QUORVEL_EXECUTABLE}")
  elseif(imported)
    get_target_property(path quorvel::quorvel LOCATION)
  elseif(TARGET quorvel::quorvel AND NOT CMAKE_CROSSCOMPILING)
    # Built in this tree, for this machine: it runs only once built, so no path yet; and a
    # generator of several configurations builds one quorvel for each.
    get_target_property(real quorvel::quorvel ALIASED_TARGET)
    if(NOT real)
      set(real quorvel::quorvel)
    endif()
    get_property(multi_config GLOBAL PROPERTY GENERATOR_IS_MULTI_CONFIG)
    set(${out_command} "$<TARGET_FILE:${real}>" PARENT_SCOPE)
    set(${out_path} "" PARENT_SCOPE)
    set(${out_depends} "${real}" PARENT_SCOPE)
    set(${out_per_config} "${multi_config}" PARENT_SCOPE)
    return()
  else()
    # Looked for once, and kept apart from the user's own QUORVEL_EXECUTABLE.
    get_property(path GLOBAL PROPERTY _QUORVEL_EMBED_FOUND_TOOL)
    if(NOT path)
      _quorvel_embed_find_tool(path)
      set_property(GLOBAL PROPERTY _QUORVEL_EMBED_FOUND_TOOL "${path}")
    endif()
  endif()
  set(${out_command} "${path}" PARENT_SCOPE)
  set(${out_path} "${path}" PARENT_SCOPE)
  set(${out_depends} "${path}" PARENT_SCOPE)
endfunction()

# quorvel's rule for names, built from its own source for a quorvel of this tree that cannot run
# before the build: once per configure, and compiled again only when that source or the compiler
# changes. Empty where the source is not beside this module (an installed package has its tool).
function(_quorvel_embed_name_checker out)
  set(${out} "" PARENT_SCOPE)
  get_filename_component(root "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/.." ABSOLUTE)
  set(sources "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/name_check.cpp"
              "${root}/conversion/text/names.cpp")
  foreach(source IN LISTS sources)
    if(NOT EXISTS "${source}")
      return()
    endif()
  endforeach()
  get_property(tried GLOBAL PROPERTY _QUORVEL_EMBED_NAME_CHECKER SET)
  if(tried)
    get_property(checker GLOBAL PROPERTY _QUORVEL_EMBED_NAME_CHECKER)
    set(${out} "${checker}" PARENT_SCOPE)
    return()
  endif()
  set(bin "${CMAKE_BINARY_DIR}/quorvel_embed/name_check")
  set(checker "${bin}/name_check${CMAKE_EXECUTABLE_SUFFIX}")
  set(stamp "${CMAKE_CXX_COMPILER}")
  foreach(source IN LISTS sources)
    file(SHA256 "${source}" hash)
    string(APPEND stamp " ${hash}")
  endforeach()
  set(built_stamp "")
  if(EXISTS "${bin}/stamp")
    file(READ "${bin}/stamp" built_stamp)
  endif()
  if(NOT EXISTS "${checker}" OR NOT built_stamp STREQUAL stamp)
    file(REMOVE "${bin}/stamp")
    try_compile(_quorvel_embed_name_check_built "${bin}/try" SOURCES ${sources}
      CMAKE_FLAGS "-DINCLUDE_DIRECTORIES=${root}"
      CXX_STANDARD 17 CXX_STANDARD_REQUIRED ON
      COPY_FILE "${checker}" OUTPUT_VARIABLE log)
    # The result is a cache entry before CMake 3.25's NO_CACHE: read, then taken out again.
    set(compiled "${_quorvel_embed_name_check_built}")
    unset(_quorvel_embed_name_check_built CACHE)
    if(NOT compiled)
      file(WRITE "${bin}/log" "${log}")
      message(WARNING "quorvel_embed: quorvel's rule for names did not compile (${bin}/log): "
        "keywords and library names are refused when the build runs instead")
      set_property(GLOBAL PROPERTY _QUORVEL_EMBED_NAME_CHECKER "")
      return()
    endif()
    file(WRITE "${bin}/stamp" "${stamp}")
  endif()
  set_property(GLOBAL PROPERTY _QUORVEL_EMBED_NAME_CHECKER "${checker}")
  set(${out} "${checker}" PARENT_SCOPE)
endfunction()

# The quorvel --target of the objects that this build's <lang> compiler makes, or "" when quorvel
# writes none for it; and the compiler's target in words, for messages. The compiler's own
# target when the toolchain names one (clang's --target), else MSVC's architecture, else the
# Apple architecture, else the system's processor and the width of a pointer.
function(_quorvel_embed_object_target out_target out_described lang)
  set(triple "${CMAKE_${lang}_COMPILER_TARGET}")
  set(system "${CMAKE_SYSTEM_NAME}")
  set(processor "${CMAKE_SYSTEM_PROCESSOR}")
  set(msvc FALSE)
  if(MSVC OR CMAKE_${lang}_SIMULATE_ID STREQUAL "MSVC")
    set(msvc TRUE)
  endif()
  if(triple)
    set(described "target ${triple}")
    string(REGEX MATCH "^[^-]+" processor "${triple}")
    if(triple MATCHES "-(android|androideabi)")
      set(system Android)
    elseif(triple MATCHES "-linux")
      set(system Linux)
    elseif(triple MATCHES "-(windows|mingw32|w64)")
      set(system Windows)
      set(msvc FALSE)
      if(triple MATCHES "-msvc")
        set(msvc TRUE)
      endif()
    elseif(triple MATCHES "-(apple|darwin|macos)")
      set(system Darwin)
    else()
      set(system "")
    endif()
  elseif(msvc)
    set(processor "${CMAKE_${lang}_COMPILER_ARCHITECTURE_ID}")
    set(described "MSVC for ${processor}")
  elseif(system STREQUAL "Darwin" AND CMAKE_OSX_ARCHITECTURES)
    set(processor "${CMAKE_OSX_ARCHITECTURES}")
    set(described "Darwin, architectures ${processor}")
  else()
    set(described "system ${system}, processor ${processor}")
    # A 32-bit build on a 64-bit machine (-m32) keeps the machine's processor name.
    if(processor MATCHES "^(x86_64|amd64|AMD64)$" AND CMAKE_SIZEOF_VOID_P EQUAL 4)
      set(processor i686)
    endif()
  endif()
  # Named as quorvel knows them; one object serves one architecture (not a universal binary).
  set(arch "")
  if(processor MATCHES "^(x86_64|amd64|AMD64|x64|X64)$")
    set(arch x86_64)
  elseif(processor MATCHES "^(i[3-6]86|x86|X86)$")
    set(arch i686)
  elseif(processor MATCHES "^(aarch64|arm64|ARM64)$")
    set(arch aarch64)
  elseif(processor MATCHES "^(arm|armv[5-8][a-z0-9]*|armhf|armel)$")
    set(arch arm)
  elseif(processor MATCHES "^(riscv64|riscv64gc)$")
    set(arch riscv64)
  elseif(processor STREQUAL "s390x")
    set(arch s390x)
  endif()
  set(target "")
  if(system STREQUAL "Linux" AND arch STREQUAL "arm")
    set(target arm-linux-gnueabihf)
  elseif(system STREQUAL "Linux" AND arch)
    set(target ${arch}-linux-gnu)
  elseif(system MATCHES "^(Windows|WindowsStore)$" AND arch MATCHES "^(x86_64|i686|aarch64)$")
    if(msvc)
      set(target ${arch}-pc-windows-msvc)
    else()
      set(target ${arch}-w64-mingw32)
    endif()
  elseif(system STREQUAL "Darwin" AND arch MATCHES "^(x86_64|aarch64)$")
    set(target ${arch}-apple-darwin)
  endif()
  set(${out_target} "${target}" PARENT_SCOPE)
  set(${out_described} "${described}" PARENT_SCOPE)
endfunction()

# The name quorvel gives a file's array: the prefix, then the file's base name with every byte
# an identifier cannot hold at its place turned into '_'.
function(_quorvel_embed_derived_name out file prefix)
  get_filename_component(base "${file}" NAME)
  string(REGEX REPLACE "[^A-Za-z0-9_]" "_" name "${base}")
  # The first digit only: REGEX REPLACE would take "^" again after each match (12 gives __).
  if(NOT prefix AND name MATCHES "^[0-9]")
    string(SUBSTRING "${name}" 1 -1 name)
    set(name "_${name}")
  endif()
  set(${out} "${prefix}${name}" PARENT_SCOPE)
endfunction()

# The form FORM auto takes: the string form where it keeps exact sizes (strings_fit) and the
# compiler takes long literals (not MSVC), else the object form where quorvel writes objects for
# the compiler's target, except in an OBJECT library, which hands on only what it compiles; else
# the array form.
function(_quorvel_embed_auto_form out strings_fit compiler type object_target)
  if(strings_fit AND NOT compiler STREQUAL "MSVC")
    set(${out} string PARENT_SCOPE)
  elseif(object_target AND NOT type STREQUAL "OBJECT_LIBRARY")
    set(${out} object PARENT_SCOPE)
  else()
    set(${out} array PARENT_SCOPE)
  endif()
endfunction()

# The message's pieces joined as given (ARGN would split them at each ';').
function(_quorvel_embed_fail target)
  set(text)
  math(EXPR last "${ARGC} - 1")
  foreach(index RANGE 1 ${last})
    string(APPEND text "${ARGV${index}}")
  endforeach()
  message(FATAL_ERROR "quorvel_embed(${target}): ${text}")
endfunction()

# Each value of a keyword, as the caller parsed it (arg_<keyword>), against the pattern it must
# match; one row of the table of _quorvel_embed_check_arguments.
function(_quorvel_embed_expect keyword pattern expected)
  foreach(value IN LISTS arg_${keyword})
    if(NOT value MATCHES "${pattern}")
      _quorvel_embed_fail("${target}" "${keyword} \"${value}\": expected ${expected}")
    endif()
  endforeach()
endfunction()

# A pattern of EXCLUDE or INCLUDE as a regular expression over a path beneath the folder, read as
# quorvel --exclude reads it: `*` and `?` within a name, classes, `\` escaping (a separator on a
# Windows host, where letters match in either case), `**` alone spanning names, a name alone at
# any depth, a trailing '/' for folders only. Into out_regex (the path's regex, without ^ and $)
# and out_folders (TRUE for folders only), or the reason in out_error. CMake's expressions
# compare bytes: `?` and a class take one UTF-8 sequence as one character, as quorvel does; a
# class of non-ASCII characters beyond a plain list is refused, not matched otherwise.
function(_quorvel_embed_glob_regex out_regex out_folders out_error text)
  set(${out_error} "" PARENT_SCOPE)
  set(caseless FALSE)
  set(backslash_separates FALSE)
  if(CMAKE_HOST_WIN32)
    set(caseless TRUE)
    set(backslash_separates TRUE)
  endif()
  string(ASCII 128 c80)
  string(ASCII 191 cbf)
  string(ASCII 192 cc0)
  string(ASCII 255 cff)
  set(multibyte "[${cc0}-${cff}][${c80}-${cbf}]*")
  if(text STREQUAL "")
    set(${out_error} "the pattern is empty" PARENT_SCOPE)
    return()
  endif()
  string(HEX "${text}" hex)
  string(LENGTH "${hex}" length)
  math(EXPR last "${length} / 2 - 1")
  set(codes)
  foreach(at RANGE 0 ${last})
    math(EXPR offset "${at} * 2")
    string(SUBSTRING "${hex}" ${offset} 2 byte)
    math(EXPR code "0x${byte}")
    list(APPEND codes ${code})
  endforeach()
  # The separators: '/', and '\' where it separates.
  set(separators 47)
  if(backslash_separates)
    list(APPEND separators 92)
  endif()
  list(LENGTH codes end)
  set(folders_only FALSE)
  while(end GREATER 0)
    math(EXPR before "${end} - 1")
    list(GET codes ${before} code)
    if(NOT code IN_LIST separators)
      break()
    endif()
    set(end ${before})
    set(folders_only TRUE)
  endwhile()
  set(at 0)
  while(at LESS end)
    list(GET codes ${at} code)
    if(NOT code IN_LIST separators)
      break()
    endif()
    math(EXPR at "${at} + 1")
  endwhile()
  if(at EQUAL end)
    set(${out_error} "the pattern names no file or folder, only '/'" PARENT_SCOPE)
    return()
  endif()
  set(anchored FALSE)
  if(at GREATER 0)
    set(anchored TRUE)
  endif()
  # Each name's expression, or "**" for any number of names.
  set(segments)
  set(segment "")
  set(star FALSE)  # the segment's last element is `*`
  while(at LESS end)
    list(GET codes ${at} code)
    math(EXPR next "${at} + 1")
    set(next_code -1)
    if(next LESS end)
      list(GET codes ${next} next_code)
    endif()
    if(code IN_LIST separators)
      set(anchored TRUE)
      if(NOT segment STREQUAL "")
        list(APPEND segments "${segment}")
      endif()
      set(segment "")
      set(star FALSE)
      set(at ${next})
      continue()
    endif()
    if(code EQUAL 92 AND NOT backslash_separates)
      if(next EQUAL end)
        set(${out_error} "'\\' at the end escapes nothing" PARENT_SCOPE)
        return()
      endif()
      _quorvel_embed_glob_literal(piece ${next_code})
      string(APPEND segment "${piece}")
      set(star FALSE)
      math(EXPR at "${at} + 2")
      continue()
    endif()
    if(code EQUAL 42)
      math(EXPR after "${at} + 2")
      set(after_code 47)
      if(after LESS end)
        list(GET codes ${after} after_code)
      endif()
      if(next_code EQUAL 42 AND segment STREQUAL "" AND after_code IN_LIST separators)
        set(segment "**")
        set(at ${after})
        continue()
      endif()
      if(NOT star)
        string(APPEND segment "[^/]*")
      endif()
      set(star TRUE)
      set(at ${next})
      continue()
    endif()
    set(star FALSE)
    if(code EQUAL 63)
      string(APPEND segment "([^/${c80}-${cff}]|${multibyte})")
      set(at ${next})
      continue()
    endif()
    if(NOT code EQUAL 91)
      _quorvel_embed_glob_literal(piece ${code})
      string(APPEND segment "${piece}")
      set(at ${next})
      continue()
    endif()
    # A class: its ASCII members as a set of codes, other characters as their UTF-8 bytes.
    set(at ${next})
    set(negated FALSE)
    if(next_code EQUAL 33 OR next_code EQUAL 94)
      set(negated TRUE)
      math(EXPR at "${at} + 1")
    endif()
    set(members)
    set(wide)
    set(closed FALSE)
    set(first TRUE)
    while(at LESS end)
      list(GET codes ${at} code)
      if(code EQUAL 93 AND NOT first)
        set(closed TRUE)
        math(EXPR at "${at} + 1")
        break()
      endif()
      set(first FALSE)
      math(EXPR next "${at} + 1")
      set(next_code -1)
      if(next LESS end)
        list(GET codes ${next} next_code)
      endif()
      if(code EQUAL 91 AND next_code EQUAL 58)
        set(${out_error} "named classes such as [:alpha:] are not known; list the characters ([a-zA-Z])" PARENT_SCOPE)
        return()
      endif()
      # A member, then perhaps '-' and the end of a range.
      set(bounds)
      foreach(bound low high)
        list(GET codes ${at} code)
        if(code IN_LIST separators)
          set(${out_error} "a class cannot hold '/', which no name holds" PARENT_SCOPE)
          return()
        endif()
        if(code EQUAL 92 AND NOT backslash_separates)
          math(EXPR at "${at} + 1")
          if(at EQUAL end)
            break()
          endif()
          list(GET codes ${at} code)
        endif()
        set(character "${code}")
        math(EXPR at "${at} + 1")
        if(code GREATER_EQUAL 192)
          while(at LESS end)
            list(GET codes ${at} following)
            if(following LESS 128 OR following GREATER_EQUAL 192)
              break()
            endif()
            string(APPEND character ".${following}")
            math(EXPR at "${at} + 1")
          endwhile()
        endif()
        list(APPEND bounds "${character}")
        set(dash -1)
        set(beyond -1)
        math(EXPR next "${at} + 1")
        if(at LESS end)
          list(GET codes ${at} dash)
        endif()
        if(next LESS end)
          list(GET codes ${next} beyond)
        endif()
        if(bound STREQUAL "high" OR NOT dash EQUAL 45 OR beyond EQUAL 93 OR beyond EQUAL -1)
          break()
        endif()
        set(at ${next})
      endforeach()
      if(at GREATER_EQUAL end)
        break()
      endif()
      list(LENGTH bounds bound_count)
      list(GET bounds 0 low)
      list(GET bounds -1 high)
      if(low MATCHES "[.]" OR high MATCHES "[.]" OR low GREATER_EQUAL 128 OR high GREATER_EQUAL 128)
        if(negated OR bound_count EQUAL 2)
          set(${out_error} "CMake's regular expressions cannot match a negated class or a range "
            "of characters beyond ASCII; list them, or give the folder to quorvel -r" PARENT_SCOPE)
          return()
        endif()
        set(bytes)
        string(REPLACE "." ";" low "${low}")
        foreach(code IN LISTS low)
          string(ASCII ${code} byte)
          string(APPEND bytes "${byte}")
        endforeach()
        list(APPEND wide "${bytes}")
        continue()
      endif()
      if(high LESS low)
        set(${out_error} "the range of a class runs backwards" PARENT_SCOPE)
        return()
      endif()
      foreach(code RANGE ${low} ${high})
        list(APPEND members ${code})
        if(caseless AND code GREATER_EQUAL 65 AND code LESS_EQUAL 90)
          math(EXPR other "${code} + 32")
          list(APPEND members ${other})
        elseif(caseless AND code GREATER_EQUAL 97 AND code LESS_EQUAL 122)
          math(EXPR other "${code} - 32")
          list(APPEND members ${other})
        endif()
      endforeach()
    endwhile()
    if(NOT closed)
      set(${out_error} "a '[' without its ']'" PARENT_SCOPE)
      return()
    endif()
    # In CMake's brackets nothing escapes: ']' stands first, '-' last, '^' never first.
    list(REMOVE_DUPLICATES members)
    list(SORT members COMPARE NATURAL)
    set(inside "")
    if(93 IN_LIST members)
      set(inside "]")
    endif()
    if(NOT negated AND 94 IN_LIST members)
      list(APPEND wide "\\^")
      list(REMOVE_ITEM members 94)
    endif()
    foreach(code IN LISTS members)
      if(NOT code EQUAL 93 AND NOT code EQUAL 45)
        string(ASCII ${code} character)
        string(APPEND inside "${character}")
      endif()
    endforeach()
    if(negated)
      set(inside "^${inside}/${c80}-${cff}")
    endif()
    if(45 IN_LIST members)
      string(APPEND inside "-")
    endif()
    set(choices)
    if(NOT inside STREQUAL "")
      list(APPEND choices "[${inside}]")
    endif()
    if(negated)
      list(APPEND choices "${multibyte}")
    endif()
    list(APPEND choices ${wide})
    list(JOIN choices "|" joined)
    string(APPEND segment "(${joined})")
  endwhile()
  if(NOT segment STREQUAL "")
    list(APPEND segments "${segment}")
  endif()
  # A name alone is found at any depth.
  if(NOT anchored)
    list(PREPEND segments "**")
  endif()
  set(regex "")
  list(LENGTH segments count)
  set(index 0)
  foreach(segment IN LISTS segments)
    math(EXPR index "${index} + 1")
    if(segment STREQUAL "**" AND index LESS count)
      string(APPEND regex "([^/]+/)*")
    elseif(segment STREQUAL "**")
      if(regex MATCHES "/$")
        string(REGEX REPLACE "/$" "(/.*)?" regex "${regex}")
      else()
        string(APPEND regex ".*")
      endif()
    else()
      string(APPEND regex "${segment}")
      if(index LESS count)
        string(APPEND regex "/")
      endif()
    endif()
  endforeach()
  set(${out_regex} "${regex}" PARENT_SCOPE)
  set(${out_folders} ${folders_only} PARENT_SCOPE)
endfunction()

# One byte of a pattern as itself in a regular expression, in either case where letters match so.
function(_quorvel_embed_glob_literal out code)
  string(ASCII ${code} character)
  if(CMAKE_HOST_WIN32 AND code GREATER_EQUAL 65 AND code LESS_EQUAL 90)
    string(TOLOWER "${character}" other)
    set(character "[${character}${other}]")
  elseif(CMAKE_HOST_WIN32 AND code GREATER_EQUAL 97 AND code LESS_EQUAL 122)
    string(TOUPPER "${character}" other)
    set(character "[${character}${other}]")
  elseif(character MATCHES "[][\\^$.()*+?|]")
    set(character "\\${character}")
  endif()
  set(${out} "${character}" PARENT_SCOPE)
endfunction()

# EXCLUDE and INCLUDE checked and made regular expressions over the paths the glob gives, into
# _quorvel_embed_excluding (one a pattern: a file goes when one matches its path or a folder above
# it) and _quorvel_embed_including (one for them all: with any, a file stays only when it matches),
# with each pattern's own for telling those that match nothing.
function(_quorvel_embed_filters target)
  string(REGEX REPLACE "([][+.*()^$?|\\])" "\\\\\\1" _quorvel_embed_base "${arg_DIRECTORY}")
  set(_quorvel_embed_excluding)
  set(_quorvel_embed_including)
  set(_quorvel_embed_each)
  set(_quorvel_embed_each_named)
  set(included)
  foreach(keyword EXCLUDE INCLUDE)
    if(DEFINED arg_${keyword} AND (arg_${keyword} STREQUAL "" OR "" IN_LIST arg_${keyword}))
      _quorvel_embed_fail("${target}" "${keyword} \"\": the pattern is empty")
    endif()
    foreach(pattern IN LISTS arg_${keyword})
      _quorvel_embed_glob_regex(regex folders error "${pattern}")
      if(error)
        _quorvel_embed_fail("${target}" "${keyword} \"${pattern}\": ${error}")
      endif()
      if(keyword STREQUAL "EXCLUDE")
        set(whole "^${_quorvel_embed_base}/${regex}(/.*)?$")
        if(folders)
          set(whole "^${_quorvel_embed_base}/${regex}/.*$")
        endif()
        list(APPEND _quorvel_embed_excluding "${whole}")
      elseif(folders)
        # An inclusion matches files' own paths: one of folders only matches none.
        set(whole "^$")
      else()
        set(whole "^${_quorvel_embed_base}/${regex}$")
        list(APPEND included "${regex}")
      endif()
      list(APPEND _quorvel_embed_each "${whole}")
      list(APPEND _quorvel_embed_each_named "${keyword} \"${pattern}\"")
    endforeach()
  endforeach()
  if(DEFINED arg_INCLUDE)
    list(JOIN included "|" included)
    set(_quorvel_embed_including "^${_quorvel_embed_base}/(${included})$")
    if(included STREQUAL "")
      set(_quorvel_embed_including "^$")
    endif()
  endif()
  set(_quorvel_embed_excluding "${_quorvel_embed_excluding}" PARENT_SCOPE)
  set(_quorvel_embed_including "${_quorvel_embed_including}" PARENT_SCOPE)
  set(_quorvel_embed_each "${_quorvel_embed_each}" PARENT_SCOPE)
  set(_quorvel_embed_each_named "${_quorvel_embed_each_named}" PARENT_SCOPE)
endfunction()

# DIRECTORY, GLOB and INDEX checked, and the folder's files found: into arg_FILES, as FILES would
# give them, so that the checks of FILES apply.
macro(_quorvel_embed_directory_files)
  if((DEFINED arg_EXCLUDE OR DEFINED arg_INCLUDE) AND NOT DEFINED arg_DIRECTORY)
    _quorvel_embed_fail("${target}" "EXCLUDE and INCLUDE choose among the files of a folder: "
      "DIRECTORY <dir> INDEX <name> EXCLUDE <pattern>...")
  endif()
  if(NOT DEFINED arg_DIRECTORY OR NOT DEFINED arg_INDEX)
    _quorvel_embed_fail("${target}" "DIRECTORY and INDEX go together: DIRECTORY <dir> INDEX <name>")
  endif()
  if(DEFINED arg_FILES OR DEFINED arg_NAMES)
    _quorvel_embed_fail("${target}" "DIRECTORY embeds a folder; FILES and NAMES go in a call of their own")
  endif()
  get_filename_component(arg_DIRECTORY "${arg_DIRECTORY}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
  if(NOT IS_DIRECTORY "${arg_DIRECTORY}")
    _quorvel_embed_fail("${target}" "DIRECTORY ${arg_DIRECTORY} is not a folder")
  endif()
  set(whole_folder FALSE)
  if(NOT DEFINED arg_GLOB)
    set(arg_GLOB "*")
    set(whole_folder TRUE)
  endif()
  set(patterns)
  foreach(pattern IN LISTS arg_GLOB)
    list(APPEND patterns "${arg_DIRECTORY}/${pattern}")
  endforeach()
  _quorvel_embed_filters("${target}")
  _quorvel_embed_walk(arg_FILES "${target}" "${arg_DIRECTORY}" ${patterns})
  # A folder of optional assets may hold nothing yet, or nothing EXCLUDE and INCLUDE keep: an
  # index of no entries, as quorvel -r gives it (the glob configures again when a file arrives).
  # Patterns of GLOB that match nothing are a mistake.
  if(NOT arg_FILES AND NOT whole_folder)
    set(kept "")
    if(DEFINED arg_EXCLUDE OR DEFINED arg_INCLUDE)
      set(kept " that EXCLUDE and INCLUDE keep")
    endif()
    _quorvel_embed_fail("${target}" "nothing in ${arg_DIRECTORY} matches ${arg_GLOB}${kept}")
  endif()
endmacro()

# The paths of ARGN that EXCLUDE and INCLUDE keep (their regular expressions, from
# _quorvel_embed_filters), into `out`.
function(_quorvel_embed_kept out)
  set(kept ${ARGN})
  foreach(regex IN LISTS _quorvel_embed_excluding)
    list(FILTER kept EXCLUDE REGEX "${regex}")
  endforeach()
  if(NOT _quorvel_embed_including STREQUAL "")
    list(FILTER kept INCLUDE REGEX "${_quorvel_embed_including}")
  endif()
  set(${out} "${kept}" PARENT_SCOPE)
endfunction()

# The regular files beneath dir that match the patterns, found as quorvel -r finds them: links
# to folders followed, except a link back to a folder above it (a loop); a link to nothing, a
# pipe, a socket or a device left out, each said by name. A pipe handed to the build as a file
# would block it, waiting for a writer.
function(_quorvel_embed_walk out target dir)
  file(GLOB_RECURSE found FOLLOW_SYMLINKS LIST_DIRECTORIES false CONFIGURE_DEPENDS ${ARGN})
  list(SORT found)
  # EXCLUDE and INCLUDE first: what they leave out is neither looked at nor told, as quorvel -r
  # does not walk a folder left out. A pattern that matched nothing is most likely mistyped.
  set(globbed "${found}")
  _quorvel_embed_kept(found ${found})
  foreach(regex named IN ZIP_LISTS _quorvel_embed_each _quorvel_embed_each_named)
    set(matched "${globbed}")
    list(FILTER matched INCLUDE REGEX "${regex}")
    if(matched STREQUAL "")
      message(WARNING "quorvel_embed(${target}): ${named} matches nothing in ${dir}")
    endif()
  endforeach()
  set(skipped)
  foreach(file IN LISTS found)
    if(NOT IS_ABSOLUTE "${file}" OR NOT (EXISTS "${file}" OR IS_SYMLINK "${file}"))
      # A glob's list splits a name at its ';' into pieces that name no file.
      _quorvel_embed_fail("${target}" "a file in ${dir} has a name holding ';' (\"${file}\" "
        "is part of it), which a glob cannot list; rename it, or leave it out with GLOB")
    endif()
  endforeach()
  # Built whole, not a file at a time: a folder may hold thousands.
  set(files "${found}")
  list(TRANSFORM found REPLACE "/[^/]*$" "" OUTPUT_VARIABLE folders)

  # CMake's glob goes once round a loop before it sees it: what it found there goes. Each
  # folder between dir and the files, parents first, is a loop when it is a link to one of the
  # folders that hold it.
  list(REMOVE_DUPLICATES folders)
  set(walked)
  foreach(folder IN LISTS folders)
    string(FIND "${folder}" "${dir}/" at)
    while(at EQUAL 0 AND NOT folder IN_LIST walked)
      list(APPEND walked "${folder}")
      get_filename_component(folder "${folder}" DIRECTORY)
      string(FIND "${folder}" "${dir}/" at)
    endwhile()
  endforeach()
  list(SORT walked)
  set(loops)
  foreach(folder IN LISTS walked)
    set(inside FALSE)
    foreach(loop IN LISTS loops)
      string(FIND "${folder}/" "${loop}/" at)
      if(at EQUAL 0)
        set(inside TRUE)
      endif()
    endforeach()
    if(inside OR NOT IS_SYMLINK "${folder}")
      continue()
    endif()
    file(REAL_PATH "${folder}" real)
    set(above "${folder}")
    while(NOT above STREQUAL dir)
      get_filename_component(above "${above}" DIRECTORY)
      file(REAL_PATH "${above}" real_above)
      if(real STREQUAL real_above)
        list(APPEND loops "${folder}")
        string(APPEND skipped "\n  ${folder}: a symbolic link back to a folder above it")
        break()
      endif()
    endwhile()
  endforeach()
  if(loops)
    set(kept)
    foreach(file IN LISTS files)
      set(inside FALSE)
      foreach(loop IN LISTS loops)
        string(FIND "${file}" "${loop}/" at)
        if(at EQUAL 0)
          set(inside TRUE)
        endif()
      endforeach()
      if(NOT inside)
        list(APPEND kept "${file}")
      endif()
    endforeach()
    set(files "${kept}")
  endif()

  # A pipe, a socket or a device has no length: only what has none is asked of the shell, by
  # its own tests, which open nothing; one answer a line, whatever the names hold.
  set(empty)
  foreach(file IN LISTS files)
    if(NOT EXISTS "${file}")
      list(REMOVE_ITEM files "${file}")
      string(APPEND skipped "\n  ${file}: a symbolic link to nothing")
    elseif(CMAKE_HOST_UNIX)
      file(SIZE "${file}" size)
      if(size EQUAL 0)
        list(APPEND empty "${file}")
      endif()
    endif()
  endforeach()
  if(empty)
    execute_process(COMMAND sh -c [[for f; do
        if [ -p "$f" ]; then echo "a pipe"; elif [ -S "$f" ]; then echo "a socket";
        elif [ -b "$f" ] || [ -c "$f" ]; then echo "a device"; elif [ -f "$f" ]; then echo file;
        else echo "not a regular file"; fi; done]] sh ${empty}
      OUTPUT_VARIABLE kinds RESULT_VARIABLE status)
    string(REGEX REPLACE "\n$" "" kinds "${kinds}")
    string(REPLACE "\n" ";" kinds "${kinds}")
    list(LENGTH empty asked)
    list(LENGTH kinds answered)
    if(NOT status EQUAL 0 OR NOT asked EQUAL answered)
      _quorvel_embed_fail("${target}" "could not tell which files of ${dir} are regular files "
        "(sh said ${status})")
    endif()
    foreach(file kind IN ZIP_LISTS empty kinds)
      if(NOT kind STREQUAL "file")
        list(REMOVE_ITEM files "${file}")
        string(APPEND skipped "\n  ${file}: ${kind}")
      endif()
    endforeach()
  endif()
  if(skipped)
    message(WARNING "quorvel_embed(${target}): left out of ${dir}, as quorvel -r leaves them out:"
      "${skipped}")
  endif()
  set(${out} "${files}" PARENT_SCOPE)
endfunction()

# The folder's files with their index: one rule for a folder of up to 1024 files. A larger one
# is embedded in parts, a rule each, so that a file changed makes its own part again, not the
# whole folder; their number a power of two, at most twice what 1024 files a part needs, so that
# it changes only when the folder doubles or halves. Each run of the tool and of the compiler
# has a cost of its own, which many small parts would add up to far more than the first build of
# one rule for the folder (bench/folder_change.sh). The index has one rule of its own, which runs
# quorvel only when a part's header changes.
macro(_quorvel_embed_directory_rule)
  # Keys may begin with a digit or a non-ASCII letter; names after the index's keep apart.
  set(folder_prefix --prefix "${symbols}${arg_INDEX}_")
  if(DEFINED arg_PREFIX)
    set(folder_prefix --prefix "${symbols}${arg_PREFIX}")
  endif()
  list(LENGTH files file_count)
  set(part_count 1)
  math(EXPR parts_needed "(${file_count} + 1023) / 1024")
  while(part_count LESS parts_needed AND part_count LESS 1024 AND NOT arg_WEB)
    math(EXPR part_count "${part_count} * 2")
  endwhile()
  if(part_count EQUAL 1)
    _quorvel_embed_list_file("${dir}/${target}_${count}.files" ${files})
    set(inputs ${files})
    if(NOT files)
      # quorvel walks the folder, which holds nothing or nothing the same patterns keep, and
      # gives an index of no entries.
      set(inputs -r "${arg_DIRECTORY}")
      foreach(pattern IN LISTS arg_EXCLUDE)
        list(APPEND inputs --exclude "${pattern}")
      endforeach()
      foreach(pattern IN LISTS arg_INCLUDE)
        list(APPEND inputs --include "${pattern}")
      endforeach()
    endif()
    set(rule_arguments ${folder_prefix} --index "${symbols}${arg_INDEX}"
                       --root "${arg_DIRECTORY}" ${inputs})
    if(arg_FORM STREQUAL "object")
      # The object holds the data alone; the table and its look-up are a small C source beside it.
      set(rule_index_source "${target}_${count}.index.c")
      list(APPEND rule_arguments --index-source "${out}/new/${rule_index_source}")
    endif()
    set(rule_depends ${files} "${list_file}" ${web_types})
    set(rule_comment "${arg_DIRECTORY}")
    _quorvel_embed_add_rule()
  else()
    _quorvel_embed_folder_parts()
  endif()
endmacro()

# A list of files, rewritten only when it changes: a file added or removed reruns the rules that
# depend on it, whether or not the generator tracks command lines.
function(_quorvel_embed_list_file path)
  list(JOIN ARGN "\n" listed)
  file(CONFIGURE OUTPUT "${path}" CONTENT "${listed}\n" @ONLY)
  set(list_file "${path}" PARENT_SCOPE)
endfunction()

# The folder in part_count parts, each file in the part that a hash of its name gives: names that
# quorvel could derive alike (differing only in what becomes '_', or in a last "_size") are in
# one part, where quorvel tells them apart; and a file added or removed changes the list of one
# part only. Each part is embedded with an index of its own that nothing uses (quorvel names
# arrays after their keys only with an index); the folder's index is an object form's C source,
# its object never linked: the parts hold the data.
macro(_quorvel_embed_folder_parts)
  string(LENGTH "${arg_DIRECTORY}/" root_length)
  math(EXPR last_part "${part_count} - 1")
  foreach(part_number RANGE ${last_part})
    set(part_files_${part_number})
  endforeach()
  foreach(file IN LISTS files)
    string(SUBSTRING "${file}" ${root_length} -1 key)
    string(REGEX REPLACE "[^A-Za-z0-9]+" "_" key "${key}")
    string(REGEX REPLACE "_size$" "" key "${key}")
    string(MD5 hash "${key}")
    string(SUBSTRING "${hash}" 0 6 hash)
    math(EXPR part_number "0x${hash} % ${part_count}")
    list(APPEND part_files_${part_number} "${file}")
  endforeach()
  set(part_stamps)
  set(part_headers)
  foreach(part_number RANGE ${last_part})
    if(NOT part_files_${part_number})
      continue()
    endif()
    _quorvel_embed_list_file("${dir}/${target}_${count}.files" ${part_files_${part_number}})
    set(rule_arguments ${folder_prefix} --index "${symbols}quorvel_part${part_number}_${arg_INDEX}"
                       --root "${arg_DIRECTORY}" ${part_files_${part_number}})
    if(arg_FORM STREQUAL "object")
      list(APPEND rule_arguments --index-source "${out}/new/${target}_${count}.unused.c")
    endif()
    set(rule_depends ${part_files_${part_number}} "${list_file}")
    set(rule_comment "part ${part_number} of ${arg_DIRECTORY}")
    set(rule_private TRUE)
    list(APPEND part_stamps "${out}/${target}_${count}.stamp")
    list(APPEND part_headers "${out}/${target}_${count}.h")
    _quorvel_embed_add_rule()
  endforeach()

  # The index: every file read again, but only when a part's header has changed.
  set(index_run "${target}_${count}.index.cmake")
  set(rule_index_source "${target}_${count}.index.c")
  set(arguments ${index_options} ${folder_prefix} --index "${symbols}${arg_INDEX}"
      --root "${arg_DIRECTORY}" --header "${out}/new/${target}_${count}.h"
      --index-source "${out}/new/${rule_index_source}" -o "${out}/new/${target}_${count}.unused.o"
      ${files})
  set(made_new "${out}/new/${target}_${count}.h" "${out}/new/${rule_index_source}")
  # Each list in brackets that no path closes.
  set(equals "=")
  while("${arguments}${made_new}" MATCHES "]${equals}]")
    string(APPEND equals "=")
  endwhile()
  set(run_text)
  foreach(list arguments made_new)
    string(APPEND run_text "set(${list} [${equals}[${${list}}]${equals}])\n")
  endforeach()
  file(GENERATE OUTPUT "${out}/${index_run}" CONTENT "${run_text}")
  # The part headers, made here (no path in them holds a line break).
  list(JOIN part_headers "\n" listed)
  file(GENERATE OUTPUT "${out}/${index_run}.headers" CONTENT "${listed}\n")
  set(rule_command COMMAND "${CMAKE_COMMAND}" "-D_QUORVEL_EMBED_INDEX=${out}/${index_run}"
      "-D_QUORVEL_EMBED_TOOL=${tool}" -P "${CMAKE_CURRENT_FUNCTION_LIST_FILE}")
  # After every part. Ninja knows which rule makes each part's header and restats it: the
  # index depends on the headers there, and its rule does not even run for a file changed within
  # its length. Makefiles know only the stamps, touched at every run.
  set(rule_depends ${part_stamps} "${out}/${index_run}")
  if(CMAKE_GENERATOR MATCHES "Ninja")
    set(rule_depends ${part_headers} "${out}/${index_run}")
  endif()
  set(rule_comment "the index of ${arg_DIRECTORY}")
  _quorvel_embed_add_rule()
endmacro()

# The rule that runs quorvel with rule_arguments into the next source (or object) and header of
# the target, in `out`: one folder, or one per configuration ($<CONFIG>, made as out_dirs).
macro(_quorvel_embed_add_rule)
  set(source_name "${target}_${count}${extension}")
  set(part "${target}_${count}.h")
  # Made beside, then put in place only where they differ: a file touched but not changed
  # leaves the sources as they were, and nothing that includes them compiles again. The rule's
  # output is a stamp, touched at every run, and the sources are its byproducts: make has no
  # restat, so a source left as it was would stay older than the input and be made again at
  # every build, and make touches a rule's further outputs, the header among them. DEPENDS
  # quoted: it splits the list itself, keeping a name's escaped ';' whole.
  set(names_part)
  set(names_command)
  if(symbols AND NOT rule_private)
    set(names_part "${target}_${count}.names.h")
    set(names_command COMMAND "${CMAKE_COMMAND}" "-D_QUORVEL_EMBED_SYMBOLS=${symbols}"
      "-D_QUORVEL_EMBED_HEADER=${out}/new/${part}" "-D_QUORVEL_EMBED_NAMES=${out}/new/${names_part}"
      -P "${CMAKE_CURRENT_FUNCTION_LIST_FILE}")
  endif()
  # rule_command, where given, makes the header and index source alone (a folder's index).
  if(NOT rule_command)
    set(rule_command COMMAND ${tool} ${options} --header "${out}/new/${part}"
                             -o "${out}/new/${source_name}" ${rule_arguments})
    set(made "${source_name}")
  else()
    set(made)
    set(source_name)
  endif()
  list(APPEND made "${part}" ${names_part} ${rule_index_source})
  list(TRANSFORM made PREPEND "${out}/new/" OUTPUT_VARIABLE made_new)
  list(TRANSFORM made PREPEND "${out}/")
  set(stamp "${out}/${target}_${count}.stamp")
  add_custom_command(
    OUTPUT "${stamp}"
    BYPRODUCTS ${made}
    ${rule_command}
    ${names_command}
    COMMAND "${CMAKE_COMMAND}" -E copy_if_different ${made_new} "${out}"
    COMMAND "${CMAKE_COMMAND}" -E touch "${stamp}"
    DEPENDS "${rule_depends}" ${tool_depends}
    COMMENT "Embedding ${rule_comment} in ${target}"
    VERBATIM)
  # The header too, so that the target's own sources are compiled only once it exists; the
  # stamp, so that the rule runs before them (Makefiles make a target's rules first).
  target_sources(${target} PRIVATE "${stamp}" ${made})
  foreach(out_dir IN LISTS out_dirs)
    set(compiled)
    if(source_name AND arg_FORM STREQUAL "object")
      set_property(SOURCE "${out_dir}/${source_name}" PROPERTY EXTERNAL_OBJECT ON)
    elseif(source_name)
      set(compiled "${out_dir}/${source_name}")
    endif()
    if(rule_index_source)
      list(APPEND compiled "${out_dir}/${rule_index_source}")
      # C that also compiles as C++: in a C++-only project, its compiler takes it.
      set_property(SOURCE "${out_dir}/${rule_index_source}" PROPERTY LANGUAGE ${language})
    endif()
    foreach(source IN LISTS compiled)
      # Its own unit: merged into a unity build, its names would meet the target's own. Nor
      # does it take the target's precompiled header, which it does not need: compiled with
      # flags of its own (hidden visibility), clang refuses a header precompiled without them.
      set_property(SOURCE "${source}" PROPERTY SKIP_UNITY_BUILD_INCLUSION ON)
      set_property(SOURCE "${source}" PROPERTY SKIP_PRECOMPILE_HEADERS ON)
      if(type MATCHES "^(SHARED|MODULE)_LIBRARY$")
        set(hidden -fvisibility=hidden)
        if(source STREQUAL "${out_dir}/${rule_index_source}")
          # The index's table refers to arrays of other units (an object's symbols are the
          # linker's default): seen through the header that declares them hidden, as the
          # target's own code sees them, they stay the library's own.
          list(APPEND hidden -include "${out_dir}/${arg_HEADER}")
        endif()
        set(gnu "$<OR:$<COMPILE_LANG_AND_ID:C,GNU,Clang,AppleClang>,$<COMPILE_LANG_AND_ID:CXX,GNU,Clang,AppleClang>>")
        set_property(SOURCE "${source}" PROPERTY COMPILE_OPTIONS "$<${gnu}:${hidden}>")
      endif()
    endforeach()
  endforeach()
  if(NOT rule_private)
    list(APPEND parts "${part}" ${names_part})
  endif()
  set(rule_index_source)
  set(rule_private FALSE)
  set(rule_command)
  math(EXPR count "${count} + 1")
endmacro()

# Checks the target, the arguments and the names before any rule exists.
macro(_quorvel_embed_check_arguments)
  if(NOT TARGET "${target}")
    _quorvel_embed_fail("${target}" "no target of that name; call quorvel_embed after add_executable or add_library")
  endif()
  get_target_property(aliased ${target} ALIASED_TARGET)
  get_target_property(imported ${target} IMPORTED)
  get_target_property(type ${target} TYPE)
  if(aliased)
    _quorvel_embed_fail("${target}" "an ALIAS target; name the target itself, ${aliased}")
  elseif(imported)
    _quorvel_embed_fail("${target}" "an IMPORTED target, which this project does not build")
  elseif(NOT type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
    _quorvel_embed_fail("${target}" "a ${type} target compiles nothing; embed in an executable or a library")
  endif()
  get_target_property(target_dir ${target} SOURCE_DIR)
  if(NOT target_dir STREQUAL CMAKE_CURRENT_SOURCE_DIR)
    _quorvel_embed_fail("${target}" "call it in the folder that defines the target, "
      "${target_dir}, not in ${CMAKE_CURRENT_SOURCE_DIR}")
  endif()
  if(arg_UNPARSED_ARGUMENTS)
    _quorvel_embed_fail("${target}" "unknown arguments: ${arg_UNPARSED_ARGUMENTS}")
  endif()
  if(arg_KEYWORDS_MISSING_VALUES)
    _quorvel_embed_fail("${target}" "${arg_KEYWORDS_MISSING_VALUES} given without a value")
  endif()
  if(NOT arg_FILES AND NOT DEFINED arg_DIRECTORY)
    _quorvel_embed_fail("${target}" "FILES names nothing to embed")
  endif()
  list(LENGTH arg_FILES file_count)
  list(LENGTH arg_NAMES name_count)
  if(DEFINED arg_NAMES AND NOT name_count EQUAL file_count)
    _quorvel_embed_fail("${target}" "${file_count} FILES but ${name_count} NAMES; give one name per file")
  endif()
  if(DEFINED arg_NAMES AND DEFINED arg_PREFIX)
    _quorvel_embed_fail("${target}" "PREFIX applies to derived names only; with NAMES, put it in the names")
  endif()
  # Each value against what it must be.
  set(identifier "^[A-Za-z_][A-Za-z0-9_]*$")
  set(letters "(letters, digits, _; no digit first)")
  _quorvel_embed_expect(NAMES "${identifier}" "a C identifier ${letters}")
  _quorvel_embed_expect(PREFIX "${identifier}" "the start of a C identifier ${letters}")
  _quorvel_embed_expect(INDEX "${identifier}" "a C identifier ${letters}")
  _quorvel_embed_expect(TYPE "^(char|unsigned char|signed char|uint8_t)$"
    "char, unsigned char, signed char or uint8_t")
  _quorvel_embed_expect(FORM "^(auto|array|string|object)$" "auto, array, string or object")
  _quorvel_embed_expect(ALIGN "^(1|2|4|8|16|32|64|128|256|512|1024|2048|4096)$"
    "a power of two from 1 to 4096")
  _quorvel_embed_expect(HEADER "^[^/\\\\<>\"]+\\.(h|hh|hpp|hxx)$"
    "a file name ending in .h, without folders (it is made in the target's own include folder)")
endmacro()

# The names of this call against those of the target's earlier calls and of other targets, kept
# as four lists side by side (a path may hold any character).
function(_quorvel_embed_check_names target type files names)
  foreach(list targets types names files)
    get_property(taken_${list} GLOBAL PROPERTY _QUORVEL_EMBED_TAKEN_${list})
  endforeach()
  foreach(file name IN ZIP_LISTS files names)
    foreach(other_target other_type other_name other_file IN ZIP_LISTS
            taken_targets taken_types taken_names taken_files)
      if(NOT (name STREQUAL other_name OR name STREQUAL "${other_name}_size" OR
              "${name}_size" STREQUAL other_name))
        continue()
      endif()
      # Programs and shared libraries keep their arrays to themselves (hidden visibility); a
      # static or object library's are linked into the others, where the linker keeps one.
      set(apart "^(EXECUTABLE|SHARED_LIBRARY|MODULE_LIBRARY)$")
      if(other_target STREQUAL target)
        _quorvel_embed_fail("${target}" "${other_file} and ${file} both give the name '${name}'"
          "; give them other names with NAMES, or a PREFIX")
      elseif(NOT type MATCHES "${apart}" OR NOT other_type MATCHES "${apart}")
        _quorvel_embed_fail("${target}" "${file} gives the name '${name}', as ${other_file} does in "
          "${other_target}; where one is linked into the other, the linker would silently keep "
          "only one of them. Give one of them other names with NAMES, or a PREFIX")
      endif()
    endforeach()
    string(REPLACE ";" "\\;" file "${file}")
    list(APPEND taken_targets "${target}")
    list(APPEND taken_types "${type}")
    list(APPEND taken_names "${name}")
    list(APPEND taken_files "${file}")
  endforeach()
  foreach(list targets types names files)
    set_property(GLOBAL PROPERTY _QUORVEL_EMBED_TAKEN_${list} "${taken_${list}}")
  endforeach()
endfunction()

# What quorvel says of the names of these (absent) inputs: a usage error stops the configure.
function(_quorvel_embed_tool_says target tool options absent)
  # The inputs do not exist: nothing is read, and names are checked before anything else.
  execute_process(COMMAND "${tool}" ${options} -o - ${ARGN}
    OUTPUT_QUIET ERROR_VARIABLE said RESULT_VARIABLE status)
  if(status EQUAL 2)
    string(REGEX REPLACE "\nTry 'quorvel --help'[^\n]*" "" said "${said}")
    string(REPLACE "${absent}/" "" said "${said}")
    string(REPLACE "--name (one FILE)" "NAMES" said "${said}")
    string(REPLACE "--name gives" "NAMES gives" said "${said}")
    string(REPLACE "--prefix" "PREFIX" said "${said}")
    string(REPLACE "quorvel: " "" said "${said}")
    string(STRIP "${said}" said)
    _quorvel_embed_fail("${target}" "${said}")
  endif()
endfunction()

# The rule quorvel itself applies to names (keywords, names of the C library), asked of the tool
# when it can run already, else of that rule compiled on its own (checker); with neither, quorvel
# applies it when the build runs. `named`: the names came from NAMES.
function(_quorvel_embed_ask_tool target tool checker options files names named)
  set(absent "${CMAKE_CURRENT_BINARY_DIR}/quorvel_embed/${target}/absent")
  set(inputs)
  set(pairs)
  if(named)
    set(pairs --named)
  endif()
  foreach(file name IN ZIP_LISTS files names)
    get_filename_component(base "${file}" NAME)
    string(REPLACE ";" "\\;" base "${base}")
    if(tool AND named)
      # --name names the array of one input.
      _quorvel_embed_tool_says("${target}" "${tool}" "${options}" "${absent}" --name "${name}"
                               "${absent}/${base}")
    endif()
    list(APPEND inputs "${absent}/${base}")
    list(APPEND pairs "${base}" "${name}")
  endforeach()
  if(tool AND NOT named)
    _quorvel_embed_tool_says("${target}" "${tool}" "${options}" "${absent}" ${inputs})
  elseif(checker)
    execute_process(COMMAND "${checker}" ${pairs} OUTPUT_VARIABLE said RESULT_VARIABLE status)
    if(status EQUAL 2)
      string(STRIP "${said}" said)
      _quorvel_embed_fail("${target}" "${said}")
    endif()
  endif()
endfunction()

# COMPRESS and LEVEL checked, the unpacking library found and linked; `out` gets the options.
function(_quorvel_embed_compression target method level out)
  if(NOT method MATCHES "^(gzip|zlib|deflate|zstd)$")
    if(method STREQUAL "")
      _quorvel_embed_fail("${target}" "LEVEL applies to a method of COMPRESS")
    endif()
    _quorvel_embed_fail("${target}" "COMPRESS \"${method}\": expected gzip, zlib, deflate or zstd")
  endif()
  set(options --compress ${method})
  if(NOT level STREQUAL "")
    set(highest 9)
    if(method STREQUAL "zstd")
      set(highest 22)
    endif()
    if(NOT level MATCHES "^[1-9][0-9]?$" OR level GREATER highest)
      _quorvel_embed_fail("${target}" "LEVEL \"${level}\": expected 1 to ${highest} for ${method}")
    endif()
    list(APPEND options --level ${level})
  endif()
  if(method STREQUAL "zstd")
    find_package(zstd CONFIG QUIET)
    if(TARGET zstd::libzstd_shared)
      set(library zstd::libzstd_shared)
    elseif(TARGET zstd::libzstd_static)
      set(library zstd::libzstd_static)
    else()
      find_package(PkgConfig QUIET)
      if(PKG_CONFIG_FOUND)
        pkg_check_modules(_QUORVEL_EMBED_ZSTD QUIET IMPORTED_TARGET libzstd)
      endif()
      if(NOT TARGET PkgConfig::_QUORVEL_EMBED_ZSTD)
        _quorvel_embed_fail("${target}" "COMPRESS zstd needs libzstd to unpack the data, and "
          "neither its CMake package nor pkg-config found it; install it (Debian: libzstd-dev) "
          "or use COMPRESS gzip")
      endif()
      set(library PkgConfig::_QUORVEL_EMBED_ZSTD)
    endif()
    set(macro QUORVEL_UNPACK_ZSTD)
  else()
    find_package(ZLIB QUIET)
    if(NOT TARGET ZLIB::ZLIB)
      _quorvel_embed_fail("${target}" "COMPRESS ${method} needs zlib to unpack the data, and "
        "find_package(ZLIB) found none; install it (Debian: zlib1g-dev, or libz-mingw-w64-dev "
        "for mingw-w64)")
    endif()
    set(library ZLIB::ZLIB)
    set(macro QUORVEL_UNPACK_ZLIB)
  endif()
  target_link_libraries(${target} PRIVATE ${library})
  target_compile_definitions(${target} PRIVATE ${macro})
  set(${out} "${options}" PARENT_SCOPE)
endfunction()

function(quorvel_embed target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "NUL;COMMENTS;WEB"
                        "PREFIX;HEADER;TYPE;FORM;ALIGN;DIRECTORY;INDEX;COMPRESS;LEVEL;MIME_TYPES"
                        "FILES;NAMES;GLOB;EXCLUDE;INCLUDE")
  if(NOT DEFINED arg_HEADER)
    set(arg_HEADER "${target}_embedded.h")
  endif()
  if(NOT DEFINED arg_TYPE)
    set(arg_TYPE "unsigned char")
  endif()
  if(NOT DEFINED arg_FORM)
    set(arg_FORM auto)
  endif()
  if(DEFINED arg_DIRECTORY OR DEFINED arg_INDEX OR DEFINED arg_GLOB OR DEFINED arg_EXCLUDE OR
     DEFINED arg_INCLUDE)
    _quorvel_embed_directory_files()
  endif()
  _quorvel_embed_check_arguments()

  # A C source where the project compiles C, else C++: the header gives either one C linkage.
  get_property(languages GLOBAL PROPERTY ENABLED_LANGUAGES)
  if("C" IN_LIST languages)
    set(language C)
    set(extension .c)
  else()
    set(language CXX)
    set(extension .cpp)
  endif()
  # The string form keeps exact sizes only when compiled as C (or with NUL, which leaves room
  # for the literal's own terminator); MSVC caps string literals far below what files need.
  # The object form needs no compiler at all, only a target that quorvel writes objects for.
  set(strings_fit TRUE)
  if(language STREQUAL "CXX" AND NOT arg_NUL)
    set(strings_fit FALSE)
  endif()
  _quorvel_embed_object_target(object_target described ${language})
  if(arg_FORM STREQUAL "auto")
    _quorvel_embed_auto_form(arg_FORM ${strings_fit} "${CMAKE_${language}_COMPILER_ID}" ${type}
                             "${object_target}")
  elseif(arg_FORM STREQUAL "string" AND NOT strings_fit)
    _quorvel_embed_fail("${target}" "FORM string needs C enabled in the project, or NUL")
  elseif(arg_FORM STREQUAL "object" AND type STREQUAL "OBJECT_LIBRARY")
    _quorvel_embed_fail("${target}" "FORM object: an OBJECT library hands on only the objects it "
      "compiles, so its users would never link the data; use FORM array or string, or embed in "
      "the targets that use it")
  elseif(arg_FORM STREQUAL "object" AND NOT object_target)
    _quorvel_embed_fail("${target}" "FORM object: quorvel writes no object for this build's "
      "compiler (${described}); use FORM array or string")
  endif()

  set(options --size --type "${arg_TYPE}")
  if(DEFINED arg_ALIGN)
    list(APPEND options --align ${arg_ALIGN})
  endif()
  if(arg_NUL)
    list(APPEND options --nul)
  endif()
  set(web_types "")
  if(arg_WEB)
    if(NOT DEFINED arg_INDEX)
      _quorvel_embed_fail("${target}" "WEB describes a folder's index: DIRECTORY <dir> INDEX <name> WEB")
    endif()
    list(APPEND options --web)
    # The variant is sent as it is: nothing to unpack, no library to link.
    if(DEFINED arg_COMPRESS AND NOT arg_COMPRESS STREQUAL "gzip")
      _quorvel_embed_fail("${target}" "WEB keeps gzip variants only: COMPRESS gzip")
    endif()
    if(DEFINED arg_COMPRESS)
      list(APPEND options --compress gzip)
    endif()
    if(DEFINED arg_LEVEL)
      if(NOT DEFINED arg_COMPRESS OR NOT arg_LEVEL MATCHES "^[1-9]$")
        _quorvel_embed_fail("${target}" "LEVEL \"${arg_LEVEL}\": expected 1 to 9, with COMPRESS gzip")
      endif()
      list(APPEND options --level ${arg_LEVEL})
    endif()
    # Types are the output's input too: a change to the file embeds the folder again.
    if(DEFINED arg_MIME_TYPES)
      get_filename_component(web_types "${arg_MIME_TYPES}" ABSOLUTE
                             BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
      if(NOT EXISTS "${web_types}" OR IS_DIRECTORY "${web_types}")
        _quorvel_embed_fail("${target}" "MIME_TYPES ${web_types} is not a file")
      endif()
      list(APPEND options --mime-types "${web_types}")
    endif()
  elseif(DEFINED arg_MIME_TYPES)
    _quorvel_embed_fail("${target}" "MIME_TYPES gives the types of WEB: ... INDEX <name> WEB MIME_TYPES <file>")
  elseif(DEFINED arg_COMPRESS OR DEFINED arg_LEVEL)
    _quorvel_embed_compression(${target} "${arg_COMPRESS}" "${arg_LEVEL}" compress_options)
    list(APPEND options ${compress_options})
  endif()
  if(NOT arg_COMMENTS)
    list(APPEND options --no-comments)
  endif()
  # A folder's index in parts: the object form's index source and header, for any target (the
  # object is not linked).
  set(index_options ${options} --form object --target x86_64-linux-gnu)
  list(APPEND options --form ${arg_FORM})
  if(arg_FORM STREQUAL "object")
    list(APPEND options --target ${object_target})
    set(extension "${CMAKE_${language}_OUTPUT_EXTENSION}")
  endif()
  set(prefix_option)
  if(DEFINED arg_PREFIX)
    set(prefix_option --prefix "${arg_PREFIX}")
  endif()
  # A static or object library's arrays end up in programs of other builds too (an installed
  # library), whose arrays of the same name the linker would take for the library's own, with no
  # word: their symbols carry the target and its project, and the target's header gives them
  # back the names its code knows.
  set(symbols "")
  if(type MATCHES "^(STATIC|OBJECT)_LIBRARY$")
    string(MD5 hash "${PROJECT_NAME}/${target}")
    string(SUBSTRING "${hash}" 0 8 hash)
    string(MAKE_C_IDENTIFIER "quorvel_${target}_${hash}_" symbols)
    # Two underscores in a row are the implementation's in C++.
    string(REGEX REPLACE "__+" "_" symbols "${symbols}")
  endif()

  # Paths as target_sources takes them: relative to this folder, or to its build folder for a
  # file that a rule there makes; an escaped ';' (a\;b.bin) is one, as in any CMake list. A
  # folder's are whole paths, none holding ';'.
  set(files)
  if(DEFINED arg_DIRECTORY)
    set(files "${arg_FILES}")
    set(arg_FILES)
  endif()
  foreach(file IN LISTS arg_FILES)
    string(REPLACE "\\;" ";" file "${file}")
    if(NOT file MATCHES "^\\$<" AND NOT IS_ABSOLUTE "${file}")
      get_source_file_property(generated "${CMAKE_CURRENT_BINARY_DIR}/${file}" GENERATED)
      if(NOT EXISTS "${CMAKE_CURRENT_SOURCE_DIR}/${file}" AND
         (generated OR EXISTS "${CMAKE_CURRENT_BINARY_DIR}/${file}"))
        set(file "${CMAKE_CURRENT_BINARY_DIR}/${file}")
      else()
        set(file "${CMAKE_CURRENT_SOURCE_DIR}/${file}")
      endif()
    endif()
    # A Makefile reads ';' as the start of a rule's command: no dependency can hold one.
    if(file MATCHES ";" AND NOT CMAKE_GENERATOR MATCHES "^Ninja")
      _quorvel_embed_fail("${target}" "${file}: a name holding ';' cannot be a dependency of "
        "${CMAKE_GENERATOR}; give the file a name without ';' (or a copy of it, made with "
        "configure_file(... COPYONLY)), or use Ninja")
    endif()
    string(REPLACE ";" "\\;" file "${file}")
    list(APPEND files "${file}")
  endforeach()

  # Names checked now; a generator expression's file is named only when the build runs.
  set(names "${arg_NAMES}")
  if(NOT DEFINED arg_NAMES AND NOT DEFINED arg_DIRECTORY)
    foreach(file IN LISTS files)
      _quorvel_embed_derived_name(name "${file}" "${arg_PREFIX}")
      list(APPEND names "${name}")
    endforeach()
  endif()
  set(known_files)
  set(known_names)
  # A folder's names come from paths beneath it: quorvel checks them when the build runs.
  if(NOT DEFINED arg_DIRECTORY)
    foreach(file name IN ZIP_LISTS files names)
      if(NOT file MATCHES "\\$<")
        string(REPLACE ";" "\\;" file "${file}")
        list(APPEND known_files "${file}")
        list(APPEND known_names "${name}")
      endif()
    endforeach()
  endif()
  _quorvel_embed_tool(tool tool_path tool_depends per_config)
  if(known_files)
    _quorvel_embed_check_names("${target}" "${type}" "${known_files}" "${known_names}")
    set(checker)
    if(NOT tool_path)
      _quorvel_embed_name_checker(checker)
    endif()
    set(named FALSE)
    if(DEFINED arg_NAMES)
      set(named TRUE)
    endif()
    set(check_options ${options} ${prefix_option})
    _quorvel_embed_ask_tool("${target}" "${tool_path}" "${checker}" "${check_options}" "${known_files}"
                            "${known_names}" ${named})
  endif()

  # Numbered on from the target's earlier calls, so that several calls never share a file.
  get_target_property(count ${target} _QUORVEL_EMBED_COUNT)
  if(NOT count)
    set(count 0)
  endif()
  set(dir "${CMAKE_CURRENT_BINARY_DIR}/quorvel_embed/${target}")
  # One quorvel per configuration makes sources of its own: shared, each build of another
  # configuration would find them made by another quorvel, and make them again.
  set(out "${dir}")
  set(out_dirs "${dir}")
  if(per_config)
    set(out "${dir}/$<CONFIG>")
    list(TRANSFORM CMAKE_CONFIGURATION_TYPES PREPEND "${dir}/" OUTPUT_VARIABLE out_dirs)
  endif()
  foreach(out_dir IN LISTS out_dirs)
    file(MAKE_DIRECTORY "${out_dir}/new")
  endforeach()
  get_target_property(parts ${target} "_QUORVEL_EMBED_PARTS_${arg_HEADER}")
  if(NOT parts)
    set(parts)
  endif()

  if(DEFINED arg_DIRECTORY)
    _quorvel_embed_directory_rule()
    set(files)
    set(names)
  endif()
  # One source and header per file: changing one file makes only its own source again.
  foreach(file name IN ZIP_LISTS files names)
    set(name_option ${prefix_option})
    if(symbols AND NOT file MATCHES "\\$<")
      set(name_option --name "${symbols}${name}")
    elseif(symbols)
      # Named only when the build runs.
      set(name_option --prefix "${symbols}${arg_PREFIX}")
    elseif(DEFINED arg_NAMES)
      set(name_option --name "${name}")
    endif()
    # A ';' kept whole through the command's own splitting of its arguments.
    string(REPLACE ";" "$<SEMICOLON>" argument "${file}")
    set(rule_arguments ${name_option} "${argument}")
    string(REPLACE ";" "\\;" rule_depends "${file}")
    set(rule_comment "${file}")
    _quorvel_embed_add_rule()
  endforeach()
  set_target_properties(${target} PROPERTIES _QUORVEL_EMBED_COUNT ${count})
  set_property(TARGET ${target} PROPERTY "_QUORVEL_EMBED_PARTS_${arg_HEADER}" "${parts}")

  # Any target name (my-app, lib.v2, a++) gives a guard that is an identifier of its own.
  string(MAKE_C_IDENTIFIER "${target}_${arg_HEADER}" guard)
  string(MD5 hash "${target}/${arg_HEADER}")
  string(SUBSTRING "${hash}" 0 8 hash)
  string(TOUPPER "QUORVEL_EMBED_${guard}_${hash}" guard)
  set(includes)
  foreach(part IN LISTS parts)
    string(APPEND includes "#include \"${part}\"\n")
  endforeach()
  if(type MATCHES "^(SHARED|MODULE)_LIBRARY$")
    # A shared library's arrays stay its own: declared hidden, they are hidden in the library
    # whatever visibility their definition has (an object's are the linker's default).
    set(elf "(defined(__GNUC__) || defined(__clang__)) && !defined(_WIN32) && !defined(__CYGWIN__)")
    set(includes "#if ${elf}\n#pragma GCC visibility push(hidden)\n#endif\n${includes}#if ${elf}\n#pragma GCC visibility pop\n#endif\n")
  endif()
  set(header_text "/* Generated by quorvel_embed() for ${target}. */\n#ifndef ${guard}\n#define ${guard}\n${includes}#endif\n")
  # Written only when it changes, so that a new configure recompiles nothing.
  foreach(out_dir IN LISTS out_dirs)
    file(CONFIGURE OUTPUT "${out_dir}/${arg_HEADER}" CONTENT "${header_text}" @ONLY)
  endforeach()

  if(type STREQUAL "EXECUTABLE")
    target_include_directories(${target} PRIVATE "${out}")
  else()
    target_include_directories(${target} PUBLIC "$<BUILD_INTERFACE:${out}>")
  endif()
endfunction()

cmake_policy(POP)
