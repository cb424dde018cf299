/*
 * Checks resources embedded in the test program. FindResourceData returns a resource's bytes found
 * by name without regard to case. TResourceStream reads the same data as a seekable, read-only
 * stream. An unknown name throws EResNotFound; writes, resizing and negative positions throw
 * EStreamError.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/resource.h"

// The test program carries two resources (tests/platform/CMakeLists.txt):
// TESTTEXT, the bytes of kResourceText, and TESTEMPTY, an empty file.
namespace vorlane {
namespace {

constexpr std::string_view kResourceText = "Vorlane resource fixture: 0123456789\n";

TEST(Resource, FindsByNameWithoutCase) {
    const auto data = FindResourceData("TESTTEXT");
    EXPECT_EQ(std::string_view(reinterpret_cast<const char*>(data.data()), data.size()), kResourceText);
    // The same data pointer for both spellings shows that both names reach the same stored bytes.
    EXPECT_EQ(FindResourceData("testtext").data(), data.data());
    EXPECT_TRUE(FindResourceData("TESTEMPTY").empty());
}

TEST(Resource, MissingNameRaisesNotFound) {
    try {
        TResourceStream stream("TARVOLENNETPACK");
        FAIL() << "opened";
    } catch (const EResNotFound& e) {
        EXPECT_STREQ(e.what(), "Resource TARVOLENNETPACK not found");
    }
}

TEST(ResourceStream, ReadsSeeksAndRefusesWrites) {
    TResourceStream stream("TESTTEXT");
    const auto size = static_cast<int64_t>(kResourceText.size());
    EXPECT_EQ(stream.GetSize(), size);
    char buffer[64] = {};
    EXPECT_EQ(stream.Read(buffer, 7), 7);
    EXPECT_EQ(std::string_view(buffer, 7), "Vorlane");
    // Eleven bytes back from the end is the start of "0123456789" and its newline.
    EXPECT_EQ(stream.Seek(-11, soEnd), size - 11);
    EXPECT_EQ(stream.Read(buffer, sizeof buffer), 11);  // short at the end
    EXPECT_EQ(std::string_view(buffer, 11), "0123456789\n");
    EXPECT_EQ(stream.Read(buffer, 1), 0);
    // A position past the end is accepted, and reads there return 0.
    EXPECT_EQ(stream.Seek(size + 5, soBeginning), size + 5);  // past the end is allowed
    EXPECT_EQ(stream.Read(buffer, 1), 0);
    EXPECT_EQ(stream.Seek(-(size + 5), soCurrent), 0);
    EXPECT_THROW(stream.Seek(-1, soBeginning), EStreamError);
    // The refused seek left the position where it was.
    EXPECT_EQ(stream.GetPosition(), 0);

    EXPECT_THROW(stream.Write("x", 1), EStreamError);
    EXPECT_THROW(stream.WriteBuffer("x", 1), EStreamError);
    EXPECT_THROW(stream.SetSize(0), EStreamError);
    // Reading the whole size proves the refused calls changed nothing.
    stream.ReadBuffer(buffer, size);  // unchanged by the refused writes
    EXPECT_EQ(std::string_view(buffer, kResourceText.size()), kResourceText);
}

}  // namespace
}  // namespace vorlane
