# The header-only libraries the tool uses (CLI11, nlohmann-json) are the
# Debian packages of the build machine. A cross build cannot put /usr/include
# on its include path (the host's C library headers would shadow the
# target's), so it sees them through a folder that holds only them.
set(host_headers ${CMAKE_BINARY_DIR}/host-headers)
file(MAKE_DIRECTORY ${host_headers})
foreach(pair "CLI11::CLI11|CLI" "nlohmann_json::nlohmann_json|nlohmann")
  string(REPLACE "|" ";" pair "${pair}")
  list(GET pair 0 target)
  list(GET pair 1 folder)
  if(NOT EXISTS /usr/include/${folder})
    message(FATAL_ERROR "/usr/include/${folder} is missing: run scripts/install-deps")
  endif()
  file(CREATE_LINK /usr/include/${folder} ${host_headers}/${folder} SYMBOLIC)
  add_library(${target} INTERFACE IMPORTED GLOBAL)
  target_include_directories(${target} SYSTEM INTERFACE ${host_headers})
endforeach()
