# What `cmake --install` puts under the prefix, and the packages made from
# it: the library with its headers and its CMake and pkg-config files, the
# programs with their man pages and bash completion, then CPack.
include(GNUInstallDirs)
include(${CMAKE_CURRENT_LIST_DIR}/install_library.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/install_programs.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/packaging.cmake)
