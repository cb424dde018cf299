foreach(name fuzz_mariel_decode fuzz_mariel_roundtrip)
  vorlane_add_fuzzer(${name} ${CMAKE_CURRENT_SOURCE_DIR}/${name}.cpp LIBS vorlane_codecs)
endforeach()
