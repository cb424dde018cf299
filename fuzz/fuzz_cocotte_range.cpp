// Range codes arbitrary bytes as up to four blocks through one encoder (the
// model running on, reset where the first byte says), decodes them in turn
// with one decoder and compares; then decodes the raw bytes as a block
// stream, which must stay inside its buffers.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "codecs/range_decode.h"
#include "codecs/range_encode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2 || size > (1 << 17)) return 0;
    const uint8_t resets = data[0];
    const uint8_t* const bytes = data + 1;
    const int length = static_cast<int>(size - 1);

    vorlane::TRangeEncode encoder;
    vorlane::TRangeDecode decoder;
    if (!encoder.OpenModel() || !decoder.OpenModel()) std::abort();
    constexpr int kBlocks = 4;
    std::vector<uint8_t> coded(vorlane::RangeEncodeBound(length));
    std::vector<uint8_t> decoded(length);
    for (int block = 0; block < kBlocks; ++block) {
        const int begin = length * block / kBlocks;
        const int end = length * (block + 1) / kBlocks;
        if (resets & (1 << block)) {
            if (!encoder.ResetModel() || !decoder.ResetModel()) std::abort();
        }
        if (!encoder.EncodeBlock(bytes + begin, coded.data(), end - begin, static_cast<int>(coded.size()))) {
            std::abort();
        }
        const int codedSize = encoder.OutputCount();
        if (codedSize > vorlane::RangeEncodeBound(end - begin)) std::abort();
        if (!decoder.DecodeBlock(coded.data(), decoded.data(), codedSize, end - begin) ||
            decoder.OutputCount() != end - begin ||
            std::memcmp(decoded.data(), bytes + begin, static_cast<size_t>(end - begin)) != 0) {
            std::abort();
        }
    }

    vorlane::TRangeDecode raw;
    if (!raw.OpenModel()) std::abort();
    const bool ok = raw.DecodeBlock(bytes, decoded.data(), length, length);
    if (raw.OutputCount() > length || (!ok && raw.OutputCount() != 0)) std::abort();
    return 0;
}
