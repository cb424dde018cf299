// Test-side tools for the Mariel codec, written apart from the codec so that
// the tests do not check the code against itself:
//   - RunMarielEncode / RunMarielDecode: run a codec over memory and record
//     every callback;
//   - TMarielStreamWriter: writes any token the format allows, in any form,
//     and computes the output a correct decoder must produce;
//   - ParseMarielTokens: lists the tokens of a stream;
//   - ReferenceMarielEncode: the encoder's rules in the plainest form.
#pragma once

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "codecs/mariel_decode.h"
#include "codecs/mariel_encode.h"

namespace vorlane::test {

using TBytes = std::vector<uint8_t>;

inline TBytes BytesOf(const std::string& text) { return TBytes(text.begin(), text.end()); }

inline TBytes RandomBytes(std::mt19937& random, size_t size, int alphabet = 256) {
    std::uniform_int_distribution<int> byte(0, alphabet - 1);
    TBytes bytes(size);
    for (uint8_t& b : bytes) b = static_cast<uint8_t>(byte(random));
    return bytes;
}

// What a codec run did through its callbacks.
struct TCodecRun {
    bool Ok = false;
    TBytes Output;
    std::vector<int> ReadSizes;
    std::vector<int> WriteSizes;
    std::vector<int> Progress;
    int WrittenSize = 0;
};

template <class Codec, class Call>
TCodecRun RunCodec(Codec& codec, const TBytes& input, Call call) {
    TCodecRun run;
    size_t position = 0;
    const ReadCallback read = [&](uint8_t* buffer, int count) {
        run.ReadSizes.push_back(count);
        if (count < 0 || position + static_cast<size_t>(count) > input.size()) return false;
        std::copy_n(input.begin() + static_cast<ptrdiff_t>(position), count, buffer);
        position += static_cast<size_t>(count);
        return true;
    };
    const WriteCallback write = [&](const uint8_t* buffer, int count) {
        run.WriteSizes.push_back(count);
        run.Output.insert(run.Output.end(), buffer, buffer + count);
        return true;
    };
    const ProgressCallback progress = [&](int percent) { run.Progress.push_back(percent); };
    run.Ok = call(codec, static_cast<int>(input.size()), read, write, progress);
    return run;
}

inline TCodecRun RunMarielEncode(const TBytes& input, int outputLimit, int threads = 0,
                                 int chunkSize = TMarielChunkParse::kDefaultChunkSize) {
    TMarielEncode encoder;
    encoder.SetThreads(threads, chunkSize);
    TCodecRun run = RunCodec(encoder, input, [&](TMarielEncode& e, int size, auto r, auto w, auto p) {
        return e.Encode(size, outputLimit, r, w, p);
    });
    run.WrittenSize = encoder.WrittenSize();
    return run;
}

inline TCodecRun RunMarielEncode(const TBytes& input) {
    return RunMarielEncode(input, static_cast<int>(2 * input.size() + 64));
}

inline TCodecRun RunMarielDecode(const TBytes& stream, int outputSize) {
    TMarielDecode decoder;
    return RunCodec(decoder, stream, [&](TMarielDecode& d, int size, auto r, auto w, auto p) {
        return d.Decode(size, outputSize, r, w, p);
    });
}

// Builds Mariel streams token by token and keeps the output a decoder must
// produce from them (Expected is meaningful only while every offset is valid).
class TMarielStreamWriter {
public:
    void Literal(uint8_t byte) {
        OpenToken(false);
        FStream.push_back(byte);
        FExpected.push_back(byte);
    }
    void Literals(const TBytes& bytes) {
        for (const uint8_t b : bytes) Literal(b);
    }
    // A match in the form the encoder uses for it (length 0, which the
    // encoder never writes, in the one-byte form).
    void Match(int length, int offset) {
        const int lengthCode = length >= 1 && length <= 14 ? length - 1 : length <= 255 ? 14 : 15;
        const int offsetCode = offset <= 10 ? offset - 1 : 10 + offset / 256;
        RawMatch(lengthCode, length, offsetCode, offset % 256);
    }
    // A match with explicit codes; lengthValue is used for H = 14 (one byte)
    // and H = 15 (two bytes), offsetByte for L >= 10.
    void RawMatch(int lengthCode, int lengthValue, int offsetCode, int offsetByte) {
        OpenToken(true);
        FStream.push_back(static_cast<uint8_t>(lengthCode << 4 | offsetCode));
        if (lengthCode == 14) FStream.push_back(static_cast<uint8_t>(lengthValue));
        if (lengthCode == 15) {
            FStream.push_back(static_cast<uint8_t>(lengthValue));
            FStream.push_back(static_cast<uint8_t>(lengthValue >> 8));
        }
        if (offsetCode >= 10) FStream.push_back(static_cast<uint8_t>(offsetByte));
        const int length = lengthCode < 14 ? lengthCode + 1 : lengthValue;
        const int offset = offsetCode < 10 ? offsetCode + 1 : (offsetCode - 10) * 256 + offsetByte;
        if (offset < 1 || static_cast<size_t>(offset) > FExpected.size()) {
            FValid = false;
            return;
        }
        for (int i = 0; i < length; ++i) FExpected.push_back(FExpected[FExpected.size() - offset]);
    }

    const TBytes& Stream() const { return FStream; }
    const TBytes& Expected() const { return FExpected; }
    bool Valid() const { return FValid; }

private:
    void OpenToken(bool match) {
        if (FTokens % 32 == 0) {
            FFlagSlot = FStream.size();
            FStream.insert(FStream.end(), 4, 0);
        }
        if (match) {
            const int bit = 31 - FTokens % 32;
            FStream[FFlagSlot + static_cast<size_t>(bit / 8)] |= static_cast<uint8_t>(1u << (bit % 8));
        }
        ++FTokens;
    }

    TBytes FStream;
    TBytes FExpected;
    size_t FFlagSlot = 0;
    int FTokens = 0;
    bool FValid = true;
};

struct TMarielToken {
    bool IsMatch = false;
    int Length = 1;
    int Offset = 0;
    uint8_t Literal = 0;
    size_t OutputPosition = 0;  // where the token's output starts
    bool operator==(const TMarielToken&) const = default;
};

// The tokens of a well-formed stream (stops at its end).
inline std::vector<TMarielToken> ParseMarielTokens(const TBytes& stream) {
    std::vector<TMarielToken> tokens;
    size_t at = 0;
    size_t output = 0;
    while (at + 4 <= stream.size()) {
        const uint32_t flags = uint32_t{stream[at]} | uint32_t{stream[at + 1]} << 8 |
                               uint32_t{stream[at + 2]} << 16 | uint32_t{stream[at + 3]} << 24;
        at += 4;
        for (int bit = 31; bit >= 0 && at < stream.size(); --bit) {
            TMarielToken token;
            token.OutputPosition = output;
            if ((flags >> bit & 1) == 0) {
                token.Literal = stream[at++];
            } else {
                const int h = stream[at] >> 4;
                const int l = stream[at] & 15;
                ++at;
                token.IsMatch = true;
                token.Length = h < 14 ? h + 1 : h == 14 ? stream[at++] : stream[at] | stream[at + 1] << 8;
                if (h == 15) at += 2;
                token.Offset = l < 10 ? l + 1 : (l - 10) * 256 + stream[at++];
            }
            output += static_cast<size_t>(token.Length);
            tokens.push_back(token);
        }
    }
    return tokens;
}

// The encoder's rules, plainly: at each position try every offset from the
// nearest to 1535, keep a strictly longer match (at least 2 bytes, at most
// 8192 and the rest of the input), stop at the first one longer than 1024;
// code it, else a literal.
inline TBytes ReferenceMarielEncode(const TBytes& input) {
    TMarielStreamWriter writer;
    const size_t size = input.size();
    size_t p = 0;
    while (p < size) {
        const size_t limit = std::min<size_t>(size - p, 8192);
        size_t bestLength = 0;
        size_t bestOffset = 0;
        for (size_t d = 1; d <= std::min<size_t>(p, 1535) && limit >= 2; ++d) {
            size_t m = 0;
            while (m < limit && input[p + m] == input[p - d + m]) ++m;
            if (m >= 2 && m > bestLength) {
                bestLength = m;
                bestOffset = d;
                if (m > 1024) break;
            }
        }
        if (bestLength == 0) {
            writer.Literal(input[p]);
            ++p;
        } else {
            writer.Match(static_cast<int>(bestLength), static_cast<int>(bestOffset));
            p += bestLength;
        }
    }
    return writer.Stream();
}

}  // namespace vorlane::test
