# The platform backend, chosen once for the whole tree: every unit compiles
# the files of its ${VORLANE_PLATFORM}/ folder (platform/posix or
# platform/windows, util/posix or util/windows, ...).
if(WIN32)
  set(default_platform windows)
else()
  set(default_platform posix)
endif()
set(VORLANE_PLATFORM ${default_platform} CACHE STRING "Platform backend: posix or windows")
set_property(CACHE VORLANE_PLATFORM PROPERTY STRINGS posix windows)
if(NOT VORLANE_PLATFORM MATCHES "^(posix|windows)$")
  message(FATAL_ERROR "VORLANE_PLATFORM must be posix or windows, not \"${VORLANE_PLATFORM}\"")
endif()

# vorlane_backend_sources(out dir): the .cpp files of dir/${VORLANE_PLATFORM}/.
function(vorlane_backend_sources out dir)
  file(GLOB sources CONFIGURE_DEPENDS ${dir}/${VORLANE_PLATFORM}/*.cpp)
  set(${out} ${sources} PARENT_SCOPE)
endfunction()
