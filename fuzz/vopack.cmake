if(TARGET vopack_lib)
  vorlane_add_fuzzer(fuzz_name_pattern ${CMAKE_CURRENT_SOURCE_DIR}/fuzz_name_pattern.cpp LIBS vopack_lib)
endif()
