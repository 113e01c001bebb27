# What `cmake --install` puts in place, and the packages CPack makes of it.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

if(WIN32)
  # The zip: the window program and the two texts at its top, the command line and the CMake
  # package below. Folders keep quorvel.exe apart from QUORVEL.exe where case is not told apart.
  set(bin_dir bin)
  set(package_dir lib/cmake/quorvel)
  if(TARGET quorvel_gui)
    install(TARGETS quorvel_gui RUNTIME DESTINATION .)
  endif()
  install(FILES README.md LICENSE DESTINATION .)
  install(DIRECTORY docs DESTINATION .)
  set(CPACK_GENERATOR ZIP)
  if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(CPACK_SYSTEM_NAME win64)
  else()
    set(CPACK_SYSTEM_NAME win32)
  endif()
else()
  set(bin_dir ${CMAKE_INSTALL_BINDIR})
  set(package_dir ${CMAKE_INSTALL_LIBDIR}/cmake/quorvel)
  set(QUORVEL_MAINTAINER "QUORVEL developers <quorvel@example.org>" CACHE STRING
      "Maintainer of the Debian package: a name and an address")

  # Debian keeps manual pages and changelogs compressed, without a time stamp inside.
  set(VERSION ${PROJECT_VERSION})
  configure_file(cli/quorvel.1 ${CMAKE_CURRENT_BINARY_DIR}/quorvel.1 @ONLY)
  string(TIMESTAMP changelog_date "%a, %d %b %Y %H:%M:%S +0000" UTC)
  file(CONFIGURE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/changelog CONTENT
"quorvel (${PROJECT_VERSION}) unstable; urgency=medium

  * Release ${PROJECT_VERSION}.

 -- ${QUORVEL_MAINTAINER}  ${changelog_date}
")
  add_custom_command(
    OUTPUT quorvel.1.gz changelog.gz
    COMMAND gzip -9nc quorvel.1 > quorvel.1.gz
    COMMAND gzip -9nc changelog > changelog.gz
    DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/quorvel.1 ${CMAKE_CURRENT_BINARY_DIR}/changelog
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  add_custom_target(quorvel_compressed_docs ALL
    DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/quorvel.1.gz ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/quorvel.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES cli/quorvel.bash-completion RENAME quorvel
          DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
  install(FILES README.md ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz
          DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/quorvel)
  # The README links to these by relative paths.
  install(DIRECTORY docs DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/quorvel)
  install(FILES LICENSE DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/quorvel RENAME copyright)

  set(CPACK_GENERATOR DEB)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_SECTION devel)
  set(CPACK_DEBIAN_PACKAGE_SUGGESTS "cmake, gcc | clang")
  set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${QUORVEL_MAINTAINER}")
  # Lines as Debian wants them, under 80 characters.
  set(CPACK_DEBIAN_PACKAGE_DESCRIPTION [[
quorvel writes every input file as a C array of hex literals or string
pieces, with optional size symbols, header and alignment, fast enough for
any build; a CMake package offers quorvel_embed() to embed files in a target.]])
  # A build tool: a package of another architecture may depend on it. CPack has no field for
  # it, so the package is remade with it.
  set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/DebMultiArch.cmake)
endif()

# find_package(quorvel): the imported quorvel::quorvel and quorvel_embed().
install(TARGETS quorvel EXPORT quorvelTargets RUNTIME DESTINATION ${bin_dir})
if(NOT WIN32)
  # As Debian's own packages ship them: no compiler banners from the start-up objects.
  install(CODE "execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment
    \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${bin_dir}/$<TARGET_FILE_NAME:quorvel>\"
    COMMAND_ERROR_IS_FATAL ANY)")
endif()
install(EXPORT quorvelTargets NAMESPACE quorvel:: DESTINATION ${package_dir})
configure_package_config_file(cmake/quorvelConfig.cmake.in
  ${CMAKE_CURRENT_BINARY_DIR}/quorvelConfig.cmake INSTALL_DESTINATION ${package_dir})
# The tool runs on the build machine: any consumer, 32- or 64-bit, native or cross, may use it.
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/quorvelConfigVersion.cmake
  COMPATIBILITY SameMajorVersion ARCH_INDEPENDENT)
install(FILES
  ${CMAKE_CURRENT_BINARY_DIR}/quorvelConfig.cmake
  ${CMAKE_CURRENT_BINARY_DIR}/quorvelConfigVersion.cmake
  cmake/QuorvelEmbed.cmake
  DESTINATION ${package_dir})

set(CPACK_PACKAGE_NAME quorvel)
set(CPACK_PACKAGE_VENDOR "QUORVEL")
set(CPACK_PACKAGE_CONTACT "QUORVEL developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Turns binary files into C source that compiles into another program")
set(CPACK_PACKAGE_DESCRIPTION
  "quorvel writes every input file as a C array of hex literals or string pieces, with optional size symbols, header and alignment, fast enough for any build; a CMake package offers quorvel_embed() to embed files in a target.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_STRIP_FILES ON)
include(CPack)
