# What `cmake --install` puts in place, and the packages CPack makes of it.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

if(WIN32)
  # The zip: both programs and the two texts, side by side at its top.
  install(TARGETS quorvel RUNTIME DESTINATION .)
  if(TARGET quorvel_gui)
    install(TARGETS quorvel_gui RUNTIME DESTINATION .)
  endif()
  install(FILES README.md LICENSE DESTINATION .)
  set(CPACK_GENERATOR ZIP)
  if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(CPACK_SYSTEM_NAME win64)
  else()
    set(CPACK_SYSTEM_NAME win32)
  endif()
else()
  install(TARGETS quorvel EXPORT quorvelTargets RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  configure_file(cli/quorvel.1 ${CMAKE_CURRENT_BINARY_DIR}/quorvel.1 @ONLY)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/quorvel.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES cli/quorvel.bash-completion RENAME quorvel
          DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
  install(FILES README.md DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/quorvel)
  install(FILES LICENSE DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/quorvel RENAME copyright)

  # find_package(quorvel): the imported quorvel::quorvel and quorvel_embed().
  set(package_dir ${CMAKE_INSTALL_LIBDIR}/cmake/quorvel)
  install(EXPORT quorvelTargets NAMESPACE quorvel:: DESTINATION ${package_dir})
  configure_package_config_file(cmake/quorvelConfig.cmake.in
    ${CMAKE_CURRENT_BINARY_DIR}/quorvelConfig.cmake INSTALL_DESTINATION ${package_dir})
  write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/quorvelConfigVersion.cmake
    COMPATIBILITY SameMajorVersion)
  install(FILES
    ${CMAKE_CURRENT_BINARY_DIR}/quorvelConfig.cmake
    ${CMAKE_CURRENT_BINARY_DIR}/quorvelConfigVersion.cmake
    cmake/QuorvelEmbed.cmake
    DESTINATION ${package_dir})

  set(CPACK_GENERATOR DEB)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_SECTION devel)
  set(CPACK_DEBIAN_PACKAGE_SUGGESTS "cmake, gcc | clang")
endif()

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
