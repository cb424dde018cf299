/*
 * Checks FileCopy, which copies a count of bytes between streams, inverting each byte on request,
 * and returns a status and a CRC of what it wrote. Copy runs it between memory streams and records
 * every progress report; the failure tests use a source that ends early or raises and a
 * destination that refuses the last byte.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "pack/vopack.h"
#include "tests/pack/entry_fixture.h"
#include "tests/pack/faulty_stream.h"
#include "tests/pack/pack_fixture.h"
#include "tests/pack/pack_writer.h"

namespace vorlane {
namespace {

using testing::RandomBytes;

struct TCopied {
    TCopyResult Result;
    std::vector<uint8_t> Written;
    std::vector<int32_t> Progress;
};

TCopied Copy(const std::vector<uint8_t>& bytes, int64_t count, bool invert) {
    TVoPack pack(nullptr);
    TCopied copied;
    pack.SetOnProgress([&copied](TVoPack* sender) { copied.Progress.push_back(sender->GetProgress()); });
    const std::unique_ptr<TMemoryStream> source = testing::StreamOf(bytes);
    TMemoryStream dest;
    copied.Result = pack.FileCopy(dest, *source, count, invert);
    copied.Written.assign(dest.Memory(), dest.Memory() + dest.GetSize());
    return copied;
}

TEST(FileCopy, ProgressAndCrcOfTheBytesAsWritten) {
    struct TCase {
        size_t Size;
        std::vector<int32_t> Progress;
    };
    // The steps match 32768-byte blocks with the percentage cut down: 32768·100/100000 = 32.768
    // gives 32, then 65, 98 and a final 100; an empty copy reports only 0.
    const TCase cases[] = {
        {100000, {0, 32, 65, 98, 100}},
        {65536, {0, 50, 100}},  // an exact multiple ends on the loop's own 100
        {1, {0, 100}},
        {0, {0}},
    };
    for (const TCase& c : cases) {
        for (const bool invert : {false, true}) {
            SCOPED_TRACE(::testing::Message() << c.Size << " bytes, invert " << invert);
            const std::vector<uint8_t> bytes = RandomBytes(c.Size, 7);
            const TCopied copied = Copy(bytes, static_cast<int64_t>(c.Size), invert);
            const std::vector<uint8_t> expected = invert ? testing::Inverted(bytes) : bytes;
            EXPECT_EQ(copied.Result.Status, TCopyStatus::Done);
            EXPECT_EQ(copied.Written, expected);
            // The CRC, seeded 0xFFFF, covers the bytes as written, so with invert it is over the
            // inverted bytes.
            EXPECT_EQ(copied.Result.Crc, testing::BitwiseCrc(0xFFFF, expected));
            EXPECT_EQ(copied.Progress, c.Progress);
        }
    }
}

TEST(FileCopy, ReportsShortReadsAndFailedWrites) {
    const std::vector<uint8_t> bytes = RandomBytes(40000, 8);
    // The source ends 1 byte early, in the second block.
    EXPECT_EQ(Copy(bytes, 40001, false).Result.Status, TCopyStatus::ShortRead);

    testing::TFaultyStream failing(bytes);
    // One read succeeds and the next raises; FileCopy reports that as ShortRead rather than
    // letting it escape.
    failing.ReadsBeforeFailure = 1;
    TVoPack pack(nullptr);
    TMemoryStream dest;
    EXPECT_EQ(pack.FileCopy(dest, failing, 40000, false).Status, TCopyStatus::ShortRead);

    const std::unique_ptr<TMemoryStream> source = testing::StreamOf(bytes);
    TMemoryStream inner;
    // Only 39999 of the 40000 bytes can be written, so the last write comes back short.
    testing::TWriteLimitStream full(inner, 39999);
    EXPECT_EQ(pack.FileCopy(full, *source, 40000, false).Status, TCopyStatus::FailedWrite);
}

}  // namespace
}  // namespace vorlane
