// Block-sorts arbitrary bytes (up to 4 KiB, where the plain reference sort
// is affordable) and compares with the reference, primary index included;
// the first byte, when it is below 16, repeats the rest that many times so
// that periodic blocks come up often. The inverse must restore the block,
// alone and decoded together with its first half.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "codecs/bwt_decode.h"
#include "codecs/bwt_encode.h"
#include "tests/codecs/bwt_reference_sort.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    constexpr size_t kMaxBlock = 4096;
    if (size < 2) return 0;
    const size_t copies = data[0] < 16 ? 1 + data[0] : 1;
    std::vector<uint8_t> block;
    for (size_t i = 0; i < copies && block.size() + size - 1 <= kMaxBlock; ++i) {
        block.insert(block.end(), data + 1, data + size);
    }
    if (block.empty()) return 0;
    const int n = static_cast<int>(block.size());

    static vorlane::TBWTEncode encoder;
    static vorlane::TBWTDecode decoder;
    static vorlane::TBWTDecode other;
    if (!encoder.AllocWork(static_cast<int>(kMaxBlock)) || !decoder.AllocWork(static_cast<int>(kMaxBlock)) ||
        !other.AllocWork(static_cast<int>(kMaxBlock))) {
        std::abort();
    }
    std::vector<uint8_t> transformed(vorlane::bwt::TransformedSize(n));
    if (!encoder.EncodeBlock(block.data(), transformed.data(), n)) std::abort();
    if (transformed != vorlane::testing_support::TReferenceBlockSort().Transform(block)) std::abort();
    std::vector<uint8_t> restored(n);
    if (!decoder.DecodeBlock(transformed.data(), restored.data(), static_cast<int>(transformed.size()))) std::abort();
    if (restored != block) std::abort();

    const int halfLength = n / 2 > 0 ? n / 2 : 1;
    std::vector<uint8_t> halfTransformed(vorlane::bwt::TransformedSize(halfLength));
    if (!encoder.EncodeBlock(block.data(), halfTransformed.data(), halfLength)) std::abort();
    std::vector<uint8_t> together(n);
    std::vector<uint8_t> half(halfLength);
    bool decoded = false;
    bool halfDecoded = false;
    vorlane::TBWTDecode::DecodeTwoBlocks(decoder, transformed.data(), together.data(),
                                         static_cast<int>(transformed.size()), decoded, other,
                                         halfTransformed.data(), half.data(),
                                         static_cast<int>(halfTransformed.size()), halfDecoded);
    if (!decoded || !halfDecoded || together != block) std::abort();
    if (!std::equal(half.begin(), half.end(), block.begin())) std::abort();
    return 0;
}
