vorlane_add_fuzzer(fuzz_pack_entries ${CMAKE_CURRENT_SOURCE_DIR}/fuzz_pack_entries.cpp LIBS vorlane_pack)
