# The project version as a header, vorlane/version.h, for the programs'
# --version and for users of the installed library. Targets that include it
# link vorlane_version.
set(VORLANE_GENERATED_INCLUDE_DIR ${PROJECT_BINARY_DIR}/generated)
configure_file(${CMAKE_CURRENT_LIST_DIR}/version.h.in ${VORLANE_GENERATED_INCLUDE_DIR}/vorlane/version.h @ONLY)
add_library(vorlane_version INTERFACE)
target_include_directories(vorlane_version INTERFACE $<BUILD_INTERFACE:${VORLANE_GENERATED_INCLUDE_DIR}>)
