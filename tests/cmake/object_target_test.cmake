# The quorvel target that quorvel_embed(FORM object) derives from what CMake knows of the
# compiler, for compilers and systems this machine does not have: each row sets the variables a
# toolchain or CMake's detection sets, and names the target expected ("" for none). Every target
# named must be one that QUORVEL accepts. Then the form that FORM auto takes, row by row.
#   cmake -DMODULE=.../QuorvelEmbed.cmake -DQUORVEL=.../quorvel -P object_target_test.cmake
include("${MODULE}")

# expect(<target> [<variable> <value>]...)
function(expect expected)
  set(settings "${ARGN}")
  list(LENGTH settings length)
  math(EXPR last "${length} - 1")
  foreach(index RANGE 0 ${last} 2)
    math(EXPR value_index "${index} + 1")
    list(GET settings ${index} variable)
    list(GET settings ${value_index} value)
    string(REPLACE "," ";" value "${value}")
    set(${variable} "${value}")
  endforeach()
  _quorvel_embed_object_target(target described C)
  if(NOT target STREQUAL expected)
    message(SEND_ERROR "${ARGN}: expected \"${expected}\", got \"${target}\" (${described})")
  elseif(target)
    execute_process(COMMAND "${QUORVEL}" --form object --target "${target}" -o /dev/null
                            "${MODULE}" RESULT_VARIABLE status ERROR_VARIABLE said)
    if(NOT status EQUAL 0)
      message(SEND_ERROR "quorvel does not take --target ${target}: ${said}")
    endif()
  endif()
endfunction()

set(linux CMAKE_SYSTEM_NAME Linux CMAKE_SIZEOF_VOID_P 8)
expect(x86_64-linux-gnu ${linux} CMAKE_SYSTEM_PROCESSOR x86_64)
expect(i686-linux-gnu CMAKE_SYSTEM_NAME Linux CMAKE_SYSTEM_PROCESSOR x86_64 CMAKE_SIZEOF_VOID_P 4)
expect(i686-linux-gnu ${linux} CMAKE_SYSTEM_PROCESSOR i686)
expect(aarch64-linux-gnu ${linux} CMAKE_SYSTEM_PROCESSOR aarch64)
expect(arm-linux-gnueabihf ${linux} CMAKE_SYSTEM_PROCESSOR armv7l)
expect(riscv64-linux-gnu ${linux} CMAKE_SYSTEM_PROCESSOR riscv64)
expect(s390x-linux-gnu ${linux} CMAKE_SYSTEM_PROCESSOR s390x)
expect("" ${linux} CMAKE_SYSTEM_PROCESSOR ppc64le)
expect("" CMAKE_SYSTEM_NAME FreeBSD CMAKE_SYSTEM_PROCESSOR amd64)
# mingw-w64 toolchain files, as cmake/mingw-*.cmake
expect(x86_64-w64-mingw32 CMAKE_SYSTEM_NAME Windows CMAKE_SYSTEM_PROCESSOR AMD64)
expect(i686-w64-mingw32 CMAKE_SYSTEM_NAME Windows CMAKE_SYSTEM_PROCESSOR i686)
# MSVC, and clang-cl, which simulates it: the architecture it compiles for, not the machine's
set(windows CMAKE_SYSTEM_NAME Windows CMAKE_SYSTEM_PROCESSOR AMD64)
expect(x86_64-pc-windows-msvc ${windows} MSVC 1 CMAKE_C_COMPILER_ARCHITECTURE_ID x64)
expect(i686-pc-windows-msvc ${windows} MSVC 1 CMAKE_C_COMPILER_ARCHITECTURE_ID X86)
expect(aarch64-pc-windows-msvc ${windows} MSVC 1 CMAKE_C_COMPILER_ARCHITECTURE_ID ARM64)
expect("" ${windows} MSVC 1 CMAKE_C_COMPILER_ARCHITECTURE_ID ARMV7)
expect(x86_64-pc-windows-msvc ${windows} CMAKE_C_SIMULATE_ID MSVC CMAKE_C_COMPILER_ARCHITECTURE_ID x64)
# clang given a --target by the toolchain (CMAKE_C_COMPILER_TARGET), on an x86-64 Linux machine
expect(aarch64-linux-gnu ${linux} CMAKE_SYSTEM_PROCESSOR x86_64 CMAKE_C_COMPILER_TARGET aarch64-linux-gnu)
expect(arm-linux-gnueabihf ${linux} CMAKE_C_COMPILER_TARGET armv7-unknown-linux-gnueabihf)
expect(x86_64-pc-windows-msvc ${linux} CMAKE_C_COMPILER_TARGET x86_64-pc-windows-msvc)
expect(i686-w64-mingw32 ${linux} CMAKE_C_COMPILER_TARGET i686-w64-windows-gnu)
expect(aarch64-apple-darwin ${linux} CMAKE_C_COMPILER_TARGET arm64-apple-macos11)
expect("" ${linux} CMAKE_C_COMPILER_TARGET aarch64-linux-android)
# macOS: the one architecture asked for, else the machine's; a universal binary has no one
set(darwin CMAKE_SYSTEM_NAME Darwin CMAKE_SYSTEM_PROCESSOR x86_64)
expect(x86_64-apple-darwin ${darwin})
expect(aarch64-apple-darwin ${darwin} CMAKE_OSX_ARCHITECTURES arm64)
expect("" ${darwin} CMAKE_OSX_ARCHITECTURES x86_64,arm64)

# The form FORM auto takes, by whether the string form keeps exact sizes (C, or NUL), the
# compiler, the kind of target and whether quorvel writes objects for the compiler's target. An
# OBJECT library never takes the object form: its users would link none of the data.
function(expect_form expected strings_fit compiler type object_target)
  _quorvel_embed_auto_form(form ${strings_fit} "${compiler}" ${type} "${object_target}")
  if(NOT form STREQUAL expected)
    message(SEND_ERROR "${ARGN} ${strings_fit} ${compiler} ${type} ${object_target}: "
                       "expected FORM ${expected}, got ${form}")
  endif()
endfunction()
#           form    strings fit  compiler  target kind       object target
expect_form(string  TRUE         GNU       EXECUTABLE        x86_64-linux-gnu)
expect_form(string  TRUE         Clang     OBJECT_LIBRARY    x86_64-linux-gnu)
expect_form(object  FALSE        GNU       EXECUTABLE        x86_64-linux-gnu)
expect_form(object  FALSE        GNU       STATIC_LIBRARY    x86_64-linux-gnu)
expect_form(array   FALSE        GNU       OBJECT_LIBRARY    x86_64-linux-gnu)
expect_form(object  TRUE         MSVC      SHARED_LIBRARY    x86_64-pc-windows-msvc)
expect_form(array   TRUE         MSVC      OBJECT_LIBRARY    x86_64-pc-windows-msvc)
expect_form(array   FALSE        GNU       EXECUTABLE        "")
expect_form(array   TRUE         MSVC      EXECUTABLE        "")

# The name quorvel_embed derives for a file, at configure time, against the one quorvel derives:
# they must agree, as a static library's arrays are renamed by it (--name).
set(scratch "${CMAKE_CURRENT_BINARY_DIR}/derived_names")
function(expect_derived file prefix)
  file(WRITE "${scratch}/${file}" "x")
  _quorvel_embed_derived_name(name "${scratch}/${file}" "${prefix}")
  set(prefix_option)
  if(prefix)
    set(prefix_option --prefix "${prefix}")
  endif()
  execute_process(COMMAND "${QUORVEL}" --size ${prefix_option} --header "${scratch}/out.h"
                          -o "${scratch}/out.c" "${scratch}/${file}" RESULT_VARIABLE status)
  file(READ "${scratch}/out.h" header)
  string(FIND "${header}" " ${name}[1];" at)
  if(NOT status EQUAL 0 OR at EQUAL -1)
    message(SEND_ERROR "${file} (prefix '${prefix}'): quorvel_embed derives '${name}', quorvel "
                       "declares:\n${header}")
  endif()
endfunction()
file(REMOVE_RECURSE "${scratch}")
expect_derived(12.bin "")
expect_derived(12.bin p_)
expect_derived("a b.txt" "")
expect_derived(9lives.png "")
expect_derived(x.1 q)
file(REMOVE_RECURSE "${scratch}")
