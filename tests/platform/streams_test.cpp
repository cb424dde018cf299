/*
 * Covers TMemoryStream and TFileStream through their shared stream calls. Read returns a short
 * count at the end, while ReadBuffer throws EStreamError when it cannot fill. Seeking before zero
 * throws. SetSize moves the position back inside a shrunk stream.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/file_stream.h"
#include "platform/memory_stream.h"
#include "tests/temp_dir.h"

namespace vorlane {
namespace {

TEST(MemoryStream, WriteSeekReadAndGrow) {
    TMemoryStream s;
    s.WriteBuffer("hello", 5);
    EXPECT_EQ(s.GetSize(), 5);
    EXPECT_EQ(s.Seek(-2, soEnd), 3);
    char two[2];
    s.ReadBuffer(two, 2);
    EXPECT_EQ(std::string(two, 2), "lo");
    EXPECT_EQ(s.Read(two, 2), 0);  // at end: nothing, not an error
    EXPECT_THROW(s.ReadBuffer(two, 1), EStreamError);

    // With size 5, a write at position 10 makes the size 11 and zero-fills bytes 5 to 9, so byte 7
    // is 0.
    s.SetPosition(10);  // writing past the end zero-fills the gap
    s.WriteBuffer("!", 1);
    EXPECT_EQ(s.GetSize(), 11);
    EXPECT_EQ(s.Memory()[7], 0);
    EXPECT_THROW(s.Seek(-1, soBeginning), EStreamError);
}

TEST(MemoryStream, SetSizeClampsPosition) {
    TMemoryStream s;
    s.SetSize(100);
    s.SetPosition(80);
    // Shrinking below the position moves the position to the new end, 10.
    s.SetSize(10);
    EXPECT_EQ(s.GetPosition(), 10);
    EXPECT_THROW(s.SetSize(-1), EStreamError);
}

TEST(FileStream, CreateWriteReopenRead) {
    TTempDir dir;
    const std::string path = dir.Path("f.bin");
    {
        TFileStream out(path, fmCreate);
        out.WriteBuffer("abcdef", 6);
        // SetSize cuts the six written bytes to four on disk.
        out.SetSize(4);
    }
    TFileStream in(path, fmOpenRead | fmShareDenyWrite);
    EXPECT_EQ(in.GetSize(), 4);
    char buf[8] = {};
    EXPECT_EQ(in.Read(buf, 8), 4);
    EXPECT_STREQ(buf, "abcd");
    // A stream opened for reading returns 0 from Write instead of throwing.
    EXPECT_EQ(in.Write("x", 1), 0);  // opened for reading only
}

TEST(FileStream, OpenFailuresNameThePath) {
    TTempDir dir;
    // Each failed open, whether a missing file or an empty name under the folder, must throw
    // EFOpenError whose message contains the path it was given.
    for (const std::string& path : {dir.Path("missing"), dir.Path("")}) {
        try {
            TFileStream s(path, fmOpenRead);
            FAIL() << path;
        } catch (const EFOpenError& e) {
            EXPECT_NE(e.Message().find(path), std::string::npos);
        }
    }
}

}  // namespace
}  // namespace vorlane
