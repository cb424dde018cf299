// Decodes arbitrary bytes as a Cocotte stream (see codec_harness.h).
#include "codecs/cocotte_decode.h"
#include "fuzz/codec_harness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return vorlane::fuzz::FuzzDecode<vorlane::TCocotteDecode>(data, size, false);
}
