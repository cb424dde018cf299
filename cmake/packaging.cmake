# `cpack` in the build tree: a .deb on Linux (library, headers, programs,
# man pages, completion; dependencies found by dpkg-shlibdeps), a .zip of the
# installed tree for a Windows build.
set(CPACK_PACKAGE_NAME vorlane)
set(CPACK_PACKAGE_VENDOR "Vorlane")
set(CPACK_PACKAGE_CONTACT "Vorlane maintainers <vorlane@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "pack archive library, pack tool and installer")
set(CPACK_PACKAGE_DESCRIPTION
  "Vorlane reads and writes pack archives: a header, aligned entry data, a\n table of fixed records and a 16-bit CRC, with entries stored plain,\n inverted or compressed by Mariel (an LZ coder) or Cocotte (a block-sorting\n coder). This package holds the static library and its headers with CMake\n and pkg-config files, the vopack tool and the tarvolen-update installer.")
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_CHECKSUM SHA256)

if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
else()
  set(CPACK_GENERATOR DEB)
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION devel)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  # The headers need fontconfig's; vorlane.pc and the CMake package name it.
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libfontconfig-dev, pkg-config")
  set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
  # Debian wants the copyright and a compressed changelog under
  # share/doc/<package>.
  set(doc_dir ${PROJECT_BINARY_DIR}/dist/doc)
  configure_file(${PROJECT_SOURCE_DIR}/packaging/changelog.in ${doc_dir}/changelog @ONLY)
  add_custom_command(OUTPUT ${doc_dir}/changelog.gz
    COMMAND ${GZIP_PROGRAM} -9nc ${doc_dir}/changelog > ${doc_dir}/changelog.gz
    DEPENDS ${doc_dir}/changelog VERBATIM)
  add_custom_target(vorlane_package_docs ALL DEPENDS ${doc_dir}/changelog.gz)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright ${doc_dir}/changelog.gz
          DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/vorlane)
endif()
include(CPack)
