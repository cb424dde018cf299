/*
 * Adapts TStream to the codec callbacks. Each EncodeBuffer or DecodeBuffer call stores its source
 * and sink in FSource and FSink, then hands EncodeWith or DecodeWith lambdas capturing this. Those
 * lambdas call back into CallBackRead and CallBackWrite.
 */
#include "pack/comp_stream.h"

#include "pack/codec_choice.h"
#include "pack/vopack.h"

namespace vorlane {

bool TVoCompStream::CallBackRead(uint8_t* buffer, int count) {
    int64_t transferred = 0;
    // The transferred count is discarded, so StreamRead's result alone decides. Before any call
    // FSource is null, and the result is false.
    return FSource && TVoPack::StreamRead(*FSource, buffer, count, transferred);
}

bool TVoCompStream::CallBackWrite(const uint8_t* buffer, int count) {
    int64_t transferred = 0;
    return FSink && TVoPack::StreamWrite(*FSink, buffer, count, transferred);
}

bool TVoCompStream::EncodeBuffer(TStream& source, int32_t count, TStream& sink, int32_t* encodedSize, int method) {
    // Returns before resetting *encodedSize, so a zero count leaves it untouched.
    if (count <= 0) return false;
    if (encodedSize) *encodedSize = 0;
    FSource = &source;
    FSink = &sink;
    const std::optional<int> written = EncodeWith(
        method, count, EncodeOutputLimit(count), [this](uint8_t* buffer, int n) { return CallBackRead(buffer, n); },
        [this](const uint8_t* buffer, int n) { return CallBackWrite(buffer, n); }, {});
    if (!written) return false;
    if (encodedSize) *encodedSize = *written;
    return true;
}

bool TVoCompStream::DecodeBuffer(TStream& source, int32_t encodedSize, TStream& sink, int32_t decodedSize,
                                 int method) {
    if (encodedSize <= 0 || decodedSize <= 0) return false;
    FSource = &source;
    FSink = &sink;
    return DecodeWith(
        method, encodedSize, decodedSize, [this](uint8_t* buffer, int n) { return CallBackRead(buffer, n); },
        [this](const uint8_t* buffer, int n) { return CallBackWrite(buffer, n); }, {});
}

}  // namespace vorlane
