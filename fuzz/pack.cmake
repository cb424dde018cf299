vorlane_add_fuzzer(fuzz_pack_load ${CMAKE_CURRENT_SOURCE_DIR}/fuzz_pack_load.cpp LIBS vorlane_pack)
vorlane_add_fuzzer(fuzz_crc ${CMAKE_CURRENT_SOURCE_DIR}/fuzz_crc.cpp LIBS vorlane_pack)
