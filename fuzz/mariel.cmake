# The codec sources are compiled into each target rather than linked from
# vorlane_codecs: only sources compiled in this directory get the fuzzer's
# coverage instrumentation, and without it libFuzzer cannot see the codec.
file(GLOB mariel_fuzz_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/codecs/mariel*.cpp)
set(mariel_fuzz_sources ${PROJECT_SOURCE_DIR}/codecs/codec.cpp ${mariel_fuzz_sources})
foreach(name fuzz_mariel_decode fuzz_mariel_roundtrip)
  vorlane_add_fuzzer(${name} ${CMAKE_CURRENT_SOURCE_DIR}/${name}.cpp LIBS vorlane_platform)
  target_sources(${name} PRIVATE ${mariel_fuzz_sources})
endforeach()
