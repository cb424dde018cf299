vorlane_add_fuzzer(fuzz_registry_parse ${CMAKE_CURRENT_SOURCE_DIR}/fuzz_registry_parse.cpp LIBS vorlane_platform)
if(TARGET vorlane_installer)
  vorlane_add_fuzzer(fuzz_update_journal ${CMAKE_CURRENT_SOURCE_DIR}/fuzz_update_journal.cpp LIBS vorlane_installer)
endif()
