// Callbacks over byte vectors for the Cocotte pipeline tests: a source and a
// sink that record the sizes they were asked for and can refuse on a chosen
// call.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "codecs/codec.h"

namespace vorlane::testing_support {

using Bytes = std::vector<uint8_t>;

struct TSource {
    explicit TSource(Bytes bytes) : Data(std::move(bytes)) {}

    ReadCallback Callback() {
        return [this](uint8_t* buffer, int count) {
            Requests.push_back(count);
            if (static_cast<int>(Requests.size()) == RefuseCall) return false;
            if (count < 0 || static_cast<size_t>(count) > Data.size() - Position) return false;
            std::copy_n(Data.begin() + static_cast<std::ptrdiff_t>(Position), count, buffer);
            Position += count;
            return true;
        };
    }

    Bytes Data;
    size_t Position = 0;
    std::vector<int> Requests;
    int RefuseCall = 0;  // 1-based call to refuse; 0: none
};

struct TSink {
    WriteCallback Callback() {
        return [this](const uint8_t* buffer, int count) {
            Calls.push_back(count);
            if (static_cast<int>(Calls.size()) == RefuseCall) return false;
            Data.insert(Data.end(), buffer, buffer + count);
            return true;
        };
    }

    Bytes Data;
    std::vector<int> Calls;
    int RefuseCall = 0;  // 1-based call to refuse; 0: none
};

struct TCodecRun {
    bool Ok;
    Bytes Output;
};

template <typename Encoder>
TCodecRun EncodeAll(const Bytes& input, int64_t limit = -1) {
    Encoder encoder;
    TSource source(input);
    TSink sink;
    const int outputLimit = static_cast<int>(limit < 0 ? 2 * static_cast<int64_t>(input.size()) + 64 : limit);
    const bool ok = encoder.Encode(static_cast<int>(input.size()), outputLimit, source.Callback(), sink.Callback());
    return {ok, sink.Data};
}

template <typename Decoder>
TCodecRun DecodeAll(const Bytes& stream, int outputSize) {
    Decoder decoder;
    TSource source(stream);
    TSink sink;
    const bool ok = decoder.Decode(static_cast<int>(stream.size()), outputSize, source.Callback(), sink.Callback());
    return {ok, sink.Data};
}

// The (R, n) header of every record of a well-formed stream.
struct TRecordHeader {
    int RecordLength;
    int BlockLength;
    bool operator==(const TRecordHeader&) const = default;
};

inline std::vector<TRecordHeader> RecordHeaders(const Bytes& stream) {
    std::vector<TRecordHeader> headers;
    for (size_t at = 0; at + 4 <= stream.size();) {
        const int r = stream[at] | (stream[at + 1] << 8);
        headers.push_back({r, stream[at + 2] | (stream[at + 3] << 8)});
        if (r < 4) break;
        at += r;
    }
    return headers;
}

}  // namespace vorlane::testing_support
