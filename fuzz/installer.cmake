vorlane_add_fuzzer(fuzz_registry_parse ${CMAKE_CURRENT_SOURCE_DIR}/fuzz_registry_parse.cpp LIBS vorlane_platform)
if(VORLANE_BUILD_FUZZ)
  # The libraries are built without coverage instrumentation; compiling the
  # parser into the target lets libFuzzer see its branches (the linker then
  # takes these definitions and leaves the library's copy out).
  target_sources(fuzz_registry_parse PRIVATE ${PROJECT_SOURCE_DIR}/platform/registry_parser.cpp)
endif()
