// vopack compress / decompress: raw codec streams through the built tool.
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/temp_dir.h"
#include "tests/vopack/tool_runner.h"

namespace vorlane::testing {
namespace {

constexpr uint32_t kSeed = 20240611;

std::string RandomBytes(size_t size, uint32_t seed) {
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes) c = static_cast<char>(random());
    return bytes;
}

// Text-like data that every codec shrinks: words from a small vocabulary.
std::string WordSoup(size_t size, uint32_t seed) {
    static const char* const kWords[] = {"pack ", "entry ", "block ", "sort ", "range ", "coder ", "\n"};
    std::mt19937 random(seed);
    std::string text;
    while (text.size() < size) text += kWords[random() % std::size(kWords)];
    text.resize(size);
    return text;
}

struct TMethodCase {
    const char* Encode;  // -m of compress
    const char* Decode;  // -m of decompress
};
constexpr TMethodCase kMethods[] = {{"mariel", "mariel"}, {"cocotte", "cocotte"}, {"cocotte-le", "cocotte"}};

TEST(VopackCodec, KnownSmallStreamsByteForByte) {
    // "aaaa": Mariel flag word 0x40000000, literal "a", match of 3 at offset
    // 1; Cocotte one stored record (R 10, n 4, transformed and
    // move-to-front coded bytes 00 00 61 00 00 00). Both are longer than
    // twice the input, which compress must still allow.
    const std::string mariel("\x00\x00\x00\x40\x61\x20", 6);
    const std::string cocotte("\x0A\x00\x04\x00\x00\x00\x61\x00\x00\x00", 10);
    const struct {
        const char* Method;
        std::string Stream;
    } cases[] = {{"mariel", mariel}, {"cocotte", cocotte}, {"cocotte-le", cocotte}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Method);
        const TToolRun encoded = RunVopack({"compress", "-m", c.Method}, "aaaa");
        EXPECT_EQ(encoded.Status, 0) << encoded.Err;
        EXPECT_EQ(encoded.Out, c.Stream);
        EXPECT_EQ(encoded.Err, "");
    }
    const TToolRun decoded = RunVopack({"decompress", "-m", "cocotte", "-s", "4"}, cocotte);
    EXPECT_EQ(decoded.Status, 0) << decoded.Err;
    EXPECT_EQ(decoded.Out, "aaaa");
}

TEST(VopackCodec, RoundTripsThroughFilesAndPipes) {
    SCOPED_TRACE("seed " + std::to_string(kSeed));
    const std::vector<std::string> inputs = {
        "", "x", "xy", "abcab", RandomBytes(100, kSeed), RandomBytes(100000, kSeed + 1),
        WordSoup(32769, kSeed + 2), WordSoup(300000, kSeed + 3),
    };
    const TTempDir dir;
    for (const TMethodCase& method : kMethods) {
        for (const std::string& input : inputs) {
            SCOPED_TRACE(std::string(method.Encode) + ", " + std::to_string(input.size()) + " bytes");
            WriteWhole(dir.Path("plain"), input);
            // One job is the plain pipeline; threads must give the same bytes.
            const TToolRun encoded = RunVopack(
                {"compress", "-j", "1", "-m", method.Encode, "--print-size", dir.Path("plain"), dir.Path("packed")});
            ASSERT_EQ(encoded.Status, 0) << encoded.Err;
            const std::string stream = ReadWhole(dir.Path("packed"));
            EXPECT_EQ(encoded.Err, std::to_string(stream.size()) + "\n");
            EXPECT_EQ(encoded.Out, "");

            const TToolRun piped = RunVopack({"compress", "-j", "3", "-m", method.Encode}, input, TInputKind::Pipe);
            ASSERT_EQ(piped.Status, 0) << piped.Err;
            EXPECT_EQ(piped.Out, stream);

            const std::string size = std::to_string(input.size());
            const TToolRun decoded =
                RunVopack({"decompress", "-j", "3", "-m", method.Decode, "-s", size}, stream, TInputKind::Pipe);
            ASSERT_EQ(decoded.Status, 0) << decoded.Err;
            EXPECT_TRUE(decoded.Out == input);
        }
    }
}

TEST(VopackCodec, FailuresReplaceNothing) {
    const TTempDir dir;
    const std::string out = dir.Path("out");
    WriteWhole(out, "old content");
    const std::string aaaa("\x00\x00\x00\x40\x61\x20", 6);
    WriteWhole(dir.Path("aaaa.mariel"), aaaa);
    WriteWhole(dir.Path("cut.mariel"), aaaa.substr(0, 4));

    const struct {
        std::vector<std::string> Args;
        int Status;
    } cases[] = {
        {{"decompress", "-m", "mariel", "-s", "4", dir.Path("cut.mariel"), out}, 1},     // stream ends early
        {{"decompress", "-m", "mariel", "-s", "5", dir.Path("aaaa.mariel"), out}, 1},    // too few bytes in it
        {{"decompress", "-m", "cocotte", "-s", "4", dir.Path("aaaa.mariel"), out}, 1},   // not that codec's stream
        {{"compress", "-m", "mariel", dir.Path("missing"), out}, 1},
        {{"compress", "-m", "mariel", dir.Root().string(), out}, 1},                      // a directory
        {{"compress", "-m", "zip", dir.Path("aaaa.mariel"), out}, 2},
        {{"decompress", "-m", "mariel", dir.Path("aaaa.mariel"), out}, 2},                // no -s
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Args[0] + " " + c.Args[2] + " " + c.Args.at(c.Args.size() - 2));
        const TToolRun run = RunVopack(c.Args);
        EXPECT_EQ(run.Status, c.Status);
        EXPECT_EQ(run.Err.rfind("vopack: ", 0), 0u) << run.Err;
        EXPECT_EQ(ReadWhole(out), "old content");
    }
    // Nothing but the files made here: no temporary file was left behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Root()), {}), 3);
}

}  // namespace
}  // namespace vorlane::testing
