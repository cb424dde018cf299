vorlane_add_fuzzer(fuzz_pack_load ${CMAKE_CURRENT_SOURCE_DIR}/fuzz_pack_load.cpp LIBS vorlane_pack)
