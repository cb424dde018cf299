// Decodes arbitrary bytes as a Mariel stream (see codec_harness.h).
#include "codecs/mariel_decode.h"
#include "fuzz/codec_harness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return vorlane::fuzz::FuzzDecode<vorlane::TMarielDecode>(data, size, true);
}
