# The library as users of an installed tree see it: one archive libvorlane.a,
# the public headers under include/vorlane/, the CMake package vorlane
# (target vorlane::vorlane, with a version file) and vorlane.pc.
include(CMakePackageConfigHelpers)
find_package(Threads REQUIRED)

# The utility unit's font handles are fontconfig patterns where it uses
# fontconfig (not on every platform): its users then see fontconfig's
# headers too.
get_target_property(util_links vorlane_util INTERFACE_LINK_LIBRARIES)
if("PkgConfig::FONTCONFIG" IN_LIST util_links)
  set(VORLANE_NEEDS_FONTCONFIG ON)
  set(VORLANE_PC_REQUIRES "Requires: fontconfig")
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(VORLANE_FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)
else()
  set(VORLANE_NEEDS_FONTCONFIG OFF)
  set(VORLANE_PC_REQUIRES "")
endif()

# In the tree every unit is its own archive; a user links one. The archive is
# made of the objects the units compiled already, nothing is built twice.
set(vorlane_units platform codecs pack fileman util)
set(vorlane_dist_objects $<TARGET_OBJECTS:vorlane>)
foreach(unit IN LISTS vorlane_units)
  if(TARGET vorlane_${unit})
    list(APPEND vorlane_dist_objects $<TARGET_OBJECTS:vorlane_${unit}>)
  endif()
endforeach()
add_library(vorlane_dist STATIC ${vorlane_dist_objects})
set_target_properties(vorlane_dist PROPERTIES
  OUTPUT_NAME vorlane EXPORT_NAME vorlane LINKER_LANGUAGE CXX
  ARCHIVE_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/dist/lib)
target_compile_features(vorlane_dist INTERFACE cxx_std_20)
target_include_directories(vorlane_dist INTERFACE $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
target_link_libraries(vorlane_dist INTERFACE Threads::Threads)
if(VORLANE_NEEDS_FONTCONFIG)
  target_link_libraries(vorlane_dist INTERFACE PkgConfig::VORLANE_FONTCONFIG)
endif()

# Public headers: those of the units in the library. The form and window
# headers (ui_*) belong to the installer's own front end and stay in the tree.
set(public_headers "")
foreach(unit IN LISTS vorlane_units)
  file(GLOB unit_headers RELATIVE ${PROJECT_SOURCE_DIR} CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${unit}/*.h)
  list(FILTER unit_headers EXCLUDE REGEX "^platform/ui_")
  list(APPEND public_headers ${unit_headers})
endforeach()
set(header_stamp ${PROJECT_BINARY_DIR}/dist/include.stamp)
list(TRANSFORM public_headers PREPEND ${PROJECT_SOURCE_DIR}/ OUTPUT_VARIABLE public_header_paths)
string(REPLACE ";" "|" header_list "${public_headers}")
string(REPLACE ";" "|" unit_list "${vorlane_units}")
add_custom_command(OUTPUT ${header_stamp}
  COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR} -DHEADERS=${header_list}
          -DUNITS=${unit_list} -DOUTPUT_DIR=${PROJECT_BINARY_DIR}/dist/include
          -P ${CMAKE_CURRENT_LIST_DIR}/public_headers.cmake
  COMMAND ${CMAKE_COMMAND} -E touch ${header_stamp}
  DEPENDS ${public_header_paths} ${CMAKE_CURRENT_LIST_DIR}/public_headers.cmake
  COMMENT "Preparing the public headers" VERBATIM)
add_custom_target(vorlane_public_headers ALL DEPENDS ${header_stamp})
add_dependencies(vorlane_dist vorlane_public_headers)

install(TARGETS vorlane_dist EXPORT vorlaneTargets ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(DIRECTORY ${PROJECT_BINARY_DIR}/dist/include/vorlane DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(FILES ${VORLANE_GENERATED_INCLUDE_DIR}/vorlane/version.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/vorlane)

set(cmake_package_dir ${CMAKE_INSTALL_LIBDIR}/cmake/vorlane)
install(EXPORT vorlaneTargets NAMESPACE vorlane:: DESTINATION ${cmake_package_dir})
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/vorlaneConfig.cmake.in
  ${PROJECT_BINARY_DIR}/dist/vorlaneConfig.cmake INSTALL_DESTINATION ${cmake_package_dir})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/dist/vorlaneConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/dist/vorlaneConfig.cmake ${PROJECT_BINARY_DIR}/dist/vorlaneConfigVersion.cmake
  DESTINATION ${cmake_package_dir})

# vorlane.pc finds its prefix from its own place, so the tree can be
# installed under any prefix (or unpacked anywhere) after configuring.
set(pkgconfig_dir ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
file(RELATIVE_PATH VORLANE_PC_PREFIX /${pkgconfig_dir} /)
string(REGEX REPLACE "/$" "" VORLANE_PC_PREFIX "${VORLANE_PC_PREFIX}")
configure_file(${CMAKE_CURRENT_LIST_DIR}/vorlane.pc.in ${PROJECT_BINARY_DIR}/dist/vorlane.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/dist/vorlane.pc DESTINATION ${pkgconfig_dir})
