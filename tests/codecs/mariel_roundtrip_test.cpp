// Mariel encode then decode: data of many shapes and sizes, the shared
// corpus when present, and progress over an input above 64 MiB.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "mariel_test_support.h"

namespace vorlane::test {
namespace {

// Encodes with an output limit of 2 * size + 64, requires the stream to fit MarielEncodeBound,
// then decodes it with the original length as the output size and requires the exact input back;
// what labels every failure.
void ExpectRoundTrip(const TBytes& input, const std::string& what) {
    const TCodecRun encoded = RunMarielEncode(input);
    ASSERT_TRUE(encoded.Ok) << what;
    ASSERT_LE(encoded.Output.size(), static_cast<size_t>(MarielEncodeBound(static_cast<int64_t>(input.size()))))
        << what;
    // The decoder is given the exact output size, so a stream that decodes to too few or too many
    // bytes fails here or at the comparison below.
    const TCodecRun decoded = RunMarielDecode(encoded.Output, static_cast<int>(input.size()));
    ASSERT_TRUE(decoded.Ok) << what;
    ASSERT_EQ(decoded.Output, input) << what;
}

TEST(MarielRoundTrip, DataOfManyShapesAndSizes) {
    // The seed goes into every tag, so a failing case can be rerun by fixing it here.
    const uint32_t seed = std::random_device{}();
    std::mt19937 random(seed);
    // Sizes around the encoder's and decoder's chunk and window boundaries.
    const size_t sizes[] = {1, 2, 3, 31, 32, 33, 1535, 1536, 1537, 16383, 16384, 16385,
                            32767, 32768, 32769, 49153, 65536 + 7, 200000};
    for (const size_t size : sizes) {
        const std::string tag = std::to_string(size) + " bytes, seed " + std::to_string(seed);
        ExpectRoundTrip(RandomBytes(random, size), "random " + tag);
        ExpectRoundTrip(TBytes(size, 0xA5), "constant " + tag);
        ExpectRoundTrip(RandomBytes(random, size, 3), "three symbols " + tag);
        // The period is 1 to 2000 bytes; with a unit of 3 bytes and size 7 the data is u0 u1 u2 u0
        // u1 u2 u0.
        const TBytes unit = RandomBytes(random, 1 + random() % 2000);
        TBytes periodic(size);
        for (size_t i = 0; i < size; ++i) periodic[i] = unit[i % unit.size()];
        ExpectRoundTrip(periodic, "period " + std::to_string(unit.size()) + ", " + tag);
        TBytes mixed;
        while (mixed.size() < size) {
            // Pieces of 1 to 5000 bytes, each either random or one repeated byte, are appended
            // until the size is reached, then cut back to it.
            const size_t piece = 1 + random() % 5000;
            const TBytes part = random() % 2 ? RandomBytes(random, piece) : TBytes(piece, static_cast<uint8_t>(random()));
            mixed.insert(mixed.end(), part.begin(), part.end());
        }
        mixed.resize(size);
        ExpectRoundTrip(mixed, "mixed " + tag);
    }
}

TEST(MarielRoundTrip, CorpusFiles) {
    const char* root = std::getenv("VORLANE_CORPUS");
    if (root == nullptr || !std::filesystem::is_directory(root)) GTEST_SKIP() << "VORLANE_CORPUS not set";
    int files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        // Only regular files up to 8 MiB are used; directories, other entries and larger files are
        // passed over.
        if (!entry.is_regular_file() || entry.file_size() > 8 * 1024 * 1024) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        const TBytes bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        if (bytes.empty()) continue;
        ExpectRoundTrip(bytes, entry.path().string());
        ++files;
    }
    // Skips rather than passes when the directory held no non-empty file to round-trip.
    if (files == 0) GTEST_SKIP() << "no corpus files under " << root;
}

// 100 MiB of a repeating pattern, generated and checked on the fly: progress
// follows the scaled rule, never passes 100 and ends at 100, both ways.
TEST(MarielRoundTrip, ProgressOverAHundredMiB) {
    constexpr int kSize = 100 * 1024 * 1024;
    // Since 251 is prime and 7 is coprime to it, the pattern repeats every 251 bytes, giving the
    // encoder long matches throughout.
    const auto patternAt = [](int64_t i) { return static_cast<uint8_t>((i * 7) % 251); };
    int64_t readPosition = 0;
    // Produces the pattern from the running read position, so the input never has to be held in
    // memory.
    const ReadCallback generate = [&](uint8_t* buffer, int count) {
        for (int i = 0; i < count; ++i) buffer[i] = patternAt(readPosition + i);
        readPosition += count;
        return true;
    };
    TBytes stream;
    const WriteCallback keep = [&](const uint8_t* buffer, int count) {
        stream.insert(stream.end(), buffer, buffer + count);
        return true;
    };
    std::vector<int> progress;
    const ProgressCallback record = [&](int percent) { progress.push_back(percent); };
    // Reports must be non-empty and never decrease, and the last one must be exactly 100.
    const auto checkProgress = [&](const char* what) {
        ASSERT_FALSE(progress.empty()) << what;
        EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end())) << what;
        EXPECT_LE(progress.back(), 100) << what;
        EXPECT_EQ(progress.back(), 100) << what;
    };

    TMarielEncode encoder;
    ASSERT_TRUE(encoder.Encode(kSize, kSize, generate, keep, record));
    checkProgress("encode");

    // Cleared so the decode's reports are checked on their own.
    progress.clear();
    size_t streamPosition = 0;
    const ReadCallback readStream = [&](uint8_t* buffer, int count) {
        std::copy_n(stream.begin() + static_cast<ptrdiff_t>(streamPosition), count, buffer);
        streamPosition += static_cast<size_t>(count);
        return true;
    };
    int64_t checked = 0;
    bool same = true;
    // Compares each decoded byte with the pattern at its running offset; same stays false after
    // the first mismatch.
    const WriteCallback check = [&](const uint8_t* buffer, int count) {
        for (int i = 0; i < count; ++i) same = same && buffer[i] == patternAt(checked + i);
        checked += count;
        return true;
    };
    TMarielDecode decoder;
    ASSERT_TRUE(decoder.Decode(static_cast<int>(stream.size()), kSize, readStream, check, record));
    EXPECT_TRUE(same);
    // Confirms the decoder wrote the whole output, not just a matching prefix.
    EXPECT_EQ(checked, kSize);
    checkProgress("decode");
}

}  // namespace
}  // namespace vorlane::test
