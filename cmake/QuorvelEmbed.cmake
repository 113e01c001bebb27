# quorvel_embed(<target> FILES <file>...
#               [NAMES <id>...] [PREFIX <p>] [HEADER <name.h>]
#               [TYPE <type>] [FORM auto|array|string] [ALIGN <n>] [NUL] [COMMENTS])
# quorvel_embed(<target> DIRECTORY <dir> [GLOB <pattern>...] INDEX <name> [PREFIX <p>] ...)
#
# DIRECTORY embeds every file beneath <dir> (or those whose path beneath it matches a GLOB
# pattern, such as *.html or shaders/*.glsl), named after that path, with an index by that path:
# <name>_files, <name>_count and <name>_find() (see quorvel --index). The files are globbed with
# CONFIGURE_DEPENDS, which every generator checks at each build, so a file added or removed
# re-embeds the folder; the list is also kept in a file the rule depends on, so that a removal
# reruns the rule whether or not the generator tracks command lines.
#
# Embeds files into <target> at build time: each file becomes an array and its `_size`, declared
# in HEADER (default <target>_embedded.h, included as #include "<name.h>"). The sources are made
# again whenever an embedded file or quorvel itself changes. A target may call it several times;
# calls naming the same HEADER share it. COMMENTS keeps quorvel's comments (paths, printable
# characters), which nobody reads in a build: without it the sources compile faster, and as C90.
#
# Names: those of one target, over all its calls, are checked together here, at configure time,
# and so are those of a static or object library against every other target of the build (the
# linker would silently take one). In a shared library the arrays are hidden: each library and
# program keeps its own, whatever the others call theirs.
#
# The tool runs on the build machine, the same one in every folder: QUORVEL_EXECUTABLE when the
# user sets it, else the quorvel target of this build (from find_package, or from add_subdirectory
# when not cross-compiling), else a quorvel of the same major version found on the PATH.
#
# Needs CMake 3.21; it keeps its own policies, whatever the calling project asks for.

if(CMAKE_VERSION VERSION_LESS 3.21)
  message(FATAL_ERROR "quorvel_embed needs CMake 3.21 or newer; this is CMake ${CMAKE_VERSION}")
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
# and what the generated sources depend on.
function(_quorvel_embed_tool out_command out_path out_depends)
  set(imported FALSE)
  if(TARGET quorvel::quorvel)
    get_target_property(imported quorvel::quorvel IMPORTED)
  endif()
  if(QUORVEL_EXECUTABLE)
    set(path "${QUORVEL_EXECUTABLE}")
  elseif(imported)
    get_target_property(path quorvel::quorvel LOCATION)
  elseif(TARGET quorvel::quorvel AND NOT CMAKE_CROSSCOMPILING)
    # Built in this tree, for this machine: it runs only once built, so no path yet.
    get_target_property(real quorvel::quorvel ALIASED_TARGET)
    if(NOT real)
      set(real quorvel::quorvel)
    endif()
    set(${out_command} "$<TARGET_FILE:${real}>" PARENT_SCOPE)
    set(${out_path} "" PARENT_SCOPE)
    set(${out_depends} "${real}" PARENT_SCOPE)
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

# The name quorvel gives a file's array: the prefix, then the file's base name with every byte
# an identifier cannot hold at its place turned into '_'.
function(_quorvel_embed_derived_name out file prefix)
  get_filename_component(base "${file}" NAME)
  string(REGEX REPLACE "[^A-Za-z0-9_]" "_" name "${base}")
  if(NOT prefix)
    string(REGEX REPLACE "^[0-9]" "_" name "${name}")
  endif()
  set(${out} "${prefix}${name}" PARENT_SCOPE)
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

# DIRECTORY, GLOB and INDEX checked, and the folder's files found: into arg_FILES, as FILES would
# give them, so that the checks of FILES apply.
macro(_quorvel_embed_directory_files)
  if(NOT DEFINED arg_DIRECTORY OR NOT DEFINED arg_INDEX)
    _quorvel_embed_fail("${target}" "DIRECTORY and INDEX go together: DIRECTORY <dir> INDEX <name>")
  endif()
  if(DEFINED arg_FILES OR DEFINED arg_NAMES)
    _quorvel_embed_fail("${target}" "DIRECTORY embeds a folder; FILES and NAMES go in a call of their own")
  endif()
  if(NOT arg_INDEX MATCHES "^[A-Za-z_][A-Za-z0-9_]*$")
    _quorvel_embed_fail("${target}" "INDEX \"${arg_INDEX}\" is not a C identifier (letters, digits, _; no digit first)")
  endif()
  get_filename_component(arg_DIRECTORY "${arg_DIRECTORY}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
  if(NOT IS_DIRECTORY "${arg_DIRECTORY}")
    _quorvel_embed_fail("${target}" "DIRECTORY ${arg_DIRECTORY} is not a folder")
  endif()
  if(NOT DEFINED arg_GLOB)
    set(arg_GLOB "*")
  endif()
  set(patterns)
  foreach(pattern IN LISTS arg_GLOB)
    list(APPEND patterns "${arg_DIRECTORY}/${pattern}")
  endforeach()
  file(GLOB_RECURSE arg_FILES LIST_DIRECTORIES false CONFIGURE_DEPENDS ${patterns})
  list(SORT arg_FILES)
  if(NOT arg_FILES)
    _quorvel_embed_fail("${target}" "nothing in ${arg_DIRECTORY} matches ${arg_GLOB}")
  endif()
endmacro()

# The one rule that embeds the folder's files with their index.
macro(_quorvel_embed_directory_rule)
  # Rewritten only when the list changes: a file added or removed reruns the rule.
  set(list_file "${dir}/${target}_${count}.files")
  list(JOIN files "\n" listed)
  file(CONFIGURE OUTPUT "${list_file}" CONTENT "${listed}\n" @ONLY)
  set(rule_arguments)
  if(NOT DEFINED arg_PREFIX)
    # Keys may begin with a digit or a non-ASCII letter; names after the index's keep apart.
    set(rule_arguments --prefix "${arg_INDEX}_")
  endif()
  list(APPEND rule_arguments --index "${arg_INDEX}" --root "${arg_DIRECTORY}" ${files})
  set(rule_depends ${files} "${list_file}")
  set(rule_comment "${arg_DIRECTORY}")
  _quorvel_embed_add_rule()
endmacro()

# The rule that runs quorvel with rule_arguments into the next source and header of the target.
macro(_quorvel_embed_add_rule)
  set(source_name "${target}_${count}.${extension}")
  set(source "${dir}/${source_name}")
  set(part "${target}_${count}.h")
  # Made beside, then put in place only where they differ: a file touched but not changed
  # leaves the sources as they were, and nothing that includes them compiles again.
  add_custom_command(
    OUTPUT "${source}" "${dir}/${part}"
    COMMAND ${tool} ${options} --header "${dir}/new/${part}" -o "${dir}/new/${source_name}"
            ${rule_arguments}
    COMMAND "${CMAKE_COMMAND}" -E copy_if_different "${dir}/new/${part}" "${dir}/new/${source_name}"
            "${dir}"
    DEPENDS ${rule_depends} ${tool_depends}
    COMMENT "Embedding ${rule_comment} in ${target}"
    VERBATIM)
  # The header too, so that the target's own sources are compiled only once it exists.
  target_sources(${target} PRIVATE "${source}" "${dir}/${part}")
  # Its own unit: merged into a unity build, its names would meet the target's own.
  set_property(SOURCE "${source}" PROPERTY SKIP_UNITY_BUILD_INCLUSION ON)
  if(type MATCHES "^(SHARED|MODULE)_LIBRARY$")
    set_property(SOURCE "${source}" PROPERTY COMPILE_OPTIONS
      "$<$<COMPILE_LANG_AND_ID:C,GNU,Clang,AppleClang>:-fvisibility=hidden>"
      "$<$<COMPILE_LANG_AND_ID:CXX,GNU,Clang,AppleClang>:-fvisibility=hidden>")
  endif()
  list(APPEND parts "${part}")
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
  if(NOT arg_FILES)
    _quorvel_embed_fail("${target}" "FILES names nothing to embed")
  endif()
  list(LENGTH arg_FILES file_count)
  list(LENGTH arg_NAMES name_count)
  if(DEFINED arg_NAMES AND NOT name_count EQUAL file_count)
    _quorvel_embed_fail("${target}" "${file_count} FILES but ${name_count} NAMES; give one name per file")
  endif()
  set(identifier "^[A-Za-z_][A-Za-z0-9_]*$")
  foreach(name IN LISTS arg_NAMES)
    if(NOT name MATCHES "${identifier}")
      _quorvel_embed_fail("${target}" "NAMES \"${name}\" is not a C identifier (letters, digits, _; no digit first)")
    endif()
  endforeach()
  if(DEFINED arg_PREFIX AND NOT arg_PREFIX MATCHES "${identifier}")
    _quorvel_embed_fail("${target}" "PREFIX \"${arg_PREFIX}\" cannot begin a C identifier")
  endif()
  if(DEFINED arg_NAMES AND DEFINED arg_PREFIX)
    _quorvel_embed_fail("${target}" "PREFIX applies to derived names only; with NAMES, put it in the names")
  endif()
  if(NOT arg_TYPE MATCHES "^(char|unsigned char|signed char|uint8_t)$")
    _quorvel_embed_fail("${target}" "TYPE \"${arg_TYPE}\": expected char, unsigned char, signed char or uint8_t")
  endif()
  if(NOT arg_FORM MATCHES "^(auto|array|string)$")
    _quorvel_embed_fail("${target}" "FORM must be auto, array or string, not \"${arg_FORM}\"")
  endif()
  if(DEFINED arg_ALIGN)
    set(power 1)
    while(arg_ALIGN MATCHES "^[0-9]+$" AND power LESS arg_ALIGN AND power LESS 4096)
      math(EXPR power "${power} * 2")
    endwhile()
    if(NOT arg_ALIGN MATCHES "^[0-9]+$" OR NOT power EQUAL arg_ALIGN)
      _quorvel_embed_fail("${target}" "ALIGN ${arg_ALIGN}: expected a power of two from 1 to 4096")
    endif()
  endif()
  if(NOT arg_HEADER MATCHES "^[^/\\\\<>\"]+\\.(h|hh|hpp|hxx)$")
    _quorvel_embed_fail("${target}" "HEADER \"${arg_HEADER}\": expected a file name ending in .h, "
      "without folders (it is made in the target's own include folder)")
  endif()
endmacro()

# The names of this call against those of the target's earlier calls and of other targets.
function(_quorvel_embed_check_names target type files names)
  get_property(taken GLOBAL PROPERTY _QUORVEL_EMBED_NAMES)
  foreach(file name IN ZIP_LISTS files names)
    foreach(entry IN LISTS taken)
      string(REPLACE "|" ";" entry "${entry}")
      list(GET entry 0 other_target)
      list(GET entry 1 other_type)
      list(GET entry 2 other_name)
      list(GET entry 3 other_file)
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
    list(APPEND taken "${target}|${type}|${name}|${file}")
  endforeach()
  set_property(GLOBAL PROPERTY _QUORVEL_EMBED_NAMES "${taken}")
endfunction()

# The rules quorvel itself applies to names (keywords, names of the C library), asked of the tool
# when it can run already; a quorvel built in this same tree applies them when the build runs.
function(_quorvel_embed_ask_tool target tool options files names)
  set(absent "${CMAKE_CURRENT_BINARY_DIR}/quorvel_embed/${target}/absent")
  set(runs)
  if(names)
    foreach(file name IN ZIP_LISTS files names)
      get_filename_component(base "${file}" NAME)
      list(APPEND runs "--name|${name}|${absent}/${base}")
    endforeach()
  else()
    set(run)
    foreach(file IN LISTS files)
      get_filename_component(base "${file}" NAME)
      list(APPEND run "${absent}/${base}")
    endforeach()
    list(JOIN run "|" run)
    list(APPEND runs "${run}")
  endif()
  foreach(run IN LISTS runs)
    string(REPLACE "|" ";" run "${run}")
    # The inputs do not exist: nothing is read, and names are checked before anything else.
    execute_process(COMMAND "${tool}" ${options} -o - ${run}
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
  endforeach()
endfunction()

function(quorvel_embed target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "NUL;COMMENTS" "PREFIX;HEADER;TYPE;FORM;ALIGN;DIRECTORY;INDEX"
                        "FILES;NAMES;GLOB")
  if(NOT DEFINED arg_HEADER)
    set(arg_HEADER "${target}_embedded.h")
  endif()
  if(NOT DEFINED arg_TYPE)
    set(arg_TYPE "unsigned char")
  endif()
  if(NOT DEFINED arg_FORM)
    set(arg_FORM auto)
  endif()
  if(DEFINED arg_DIRECTORY OR DEFINED arg_INDEX OR DEFINED arg_GLOB)
    _quorvel_embed_directory_files()
  endif()
  _quorvel_embed_check_arguments()

  # A C source where the project compiles C, else C++: the header gives either one C linkage.
  get_property(languages GLOBAL PROPERTY ENABLED_LANGUAGES)
  if("C" IN_LIST languages)
    set(extension c)
    set(compiler_id "${CMAKE_C_COMPILER_ID}")
  else()
    set(extension cpp)
    set(compiler_id "${CMAKE_CXX_COMPILER_ID}")
  endif()
  # The string form keeps exact sizes only when compiled as C (or with NUL, which leaves room
  # for the literal's own terminator); MSVC caps string literals far below what files need.
  set(strings_fit TRUE)
  if(extension STREQUAL "cpp" AND NOT arg_NUL)
    set(strings_fit FALSE)
  endif()
  if(arg_FORM STREQUAL "auto")
    if(compiler_id STREQUAL "MSVC" OR NOT strings_fit)
      set(arg_FORM array)
    else()
      set(arg_FORM string)
    endif()
  elseif(arg_FORM STREQUAL "string" AND NOT strings_fit)
    _quorvel_embed_fail("${target}" "FORM string needs C enabled in the project, or NUL")
  endif()

  set(options --size --type "${arg_TYPE}" --form ${arg_FORM})
  if(DEFINED arg_PREFIX)
    list(APPEND options --prefix "${arg_PREFIX}")
  endif()
  if(DEFINED arg_ALIGN)
    list(APPEND options --align ${arg_ALIGN})
  endif()
  if(arg_NUL)
    list(APPEND options --nul)
  endif()
  if(NOT arg_COMMENTS)
    list(APPEND options --no-comments)
  endif()

  # Paths as target_sources takes them: relative to this folder, or to its build folder for a
  # file that a rule there makes.
  set(files)
  foreach(file IN LISTS arg_FILES)
    if(NOT file MATCHES "^\\$<" AND NOT IS_ABSOLUTE "${file}")
      get_source_file_property(generated "${CMAKE_CURRENT_BINARY_DIR}/${file}" GENERATED)
      if(NOT EXISTS "${CMAKE_CURRENT_SOURCE_DIR}/${file}" AND
         (generated OR EXISTS "${CMAKE_CURRENT_BINARY_DIR}/${file}"))
        set(file "${CMAKE_CURRENT_BINARY_DIR}/${file}")
      else()
        set(file "${CMAKE_CURRENT_SOURCE_DIR}/${file}")
      endif()
    endif()
    list(APPEND files "${file}")
  endforeach()

  # Names checked now; a generator expression's file is named only when the build runs.
  set(names "${arg_NAMES}")
  if(NOT DEFINED arg_NAMES)
    foreach(file IN LISTS files)
      _quorvel_embed_derived_name(name "${file}" "${arg_PREFIX}")
      list(APPEND names "${name}")
    endforeach()
  endif()
  set(known_files)
  set(known_names)
  foreach(file name IN ZIP_LISTS files names)
    # A folder's names come from paths beneath it: quorvel checks them when the build runs.
    if(NOT file MATCHES "\\$<" AND NOT DEFINED arg_DIRECTORY)
      list(APPEND known_files "${file}")
      list(APPEND known_names "${name}")
    endif()
  endforeach()
  _quorvel_embed_tool(tool tool_path tool_depends)
  if(known_files)
    _quorvel_embed_check_names("${target}" "${type}" "${known_files}" "${known_names}")
  endif()
  if(tool_path AND known_files)
    set(named)
    if(DEFINED arg_NAMES)
      set(named "${known_names}")
    endif()
    _quorvel_embed_ask_tool("${target}" "${tool_path}" "${options}" "${known_files}" "${named}")
  endif()

  # Numbered on from the target's earlier calls, so that several calls never share a file.
  get_target_property(count ${target} _QUORVEL_EMBED_COUNT)
  if(NOT count)
    set(count 0)
  endif()
  set(dir "${CMAKE_CURRENT_BINARY_DIR}/quorvel_embed/${target}")
  file(MAKE_DIRECTORY "${dir}/new")
  get_target_property(parts ${target} "_QUORVEL_EMBED_PARTS_${arg_HEADER}")
  if(NOT parts)
    set(parts)
  endif()

  if(DEFINED arg_DIRECTORY)
    _quorvel_embed_directory_rule()
    set(files)
  endif()
  # One source and header per file: changing one file makes only its own source again.
  foreach(file name IN ZIP_LISTS files arg_NAMES)
    set(name_option)
    if(DEFINED arg_NAMES)
      set(name_option --name "${name}")
    endif()
    set(rule_arguments ${name_option} "${file}")
    set(rule_depends "${file}")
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
  set(header_text "/* Generated by quorvel_embed() for ${target}. */\n#ifndef ${guard}\n#define ${guard}\n")
  foreach(part IN LISTS parts)
    string(APPEND header_text "#include \"${part}\"\n")
  endforeach()
  string(APPEND header_text "#endif\n")
  # Written only when it changes, so that a new configure recompiles nothing.
  file(CONFIGURE OUTPUT "${dir}/${arg_HEADER}" CONTENT "${header_text}" @ONLY)

  if(type STREQUAL "EXECUTABLE")
    target_include_directories(${target} PRIVATE "${dir}")
  else()
    target_include_directories(${target} PUBLIC "$<BUILD_INTERFACE:${dir}>")
  endif()
endfunction()

cmake_policy(POP)
