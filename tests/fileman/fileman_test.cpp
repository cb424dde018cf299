/*
 * Tests the file manager that opens named files either from a directory or from a pack, keeps a
 * record of each stream it hands out with the call site that asked for it, and reports through an
 * error handler. The fixture writes a two-entry pack and a plain file into a temporary directory,
 * and Make wires the handler to collect messages in Reports. Tests cover both source modes,
 * case-insensitive pack lookups, reports for missing pack entries and for streams still open when
 * the manager is destroyed, a pack owned by another component, and the address format used in
 * reports.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "fileman/fileman.h"
#include "pack/vopack.h"
#include "platform/exception.h"
#include "platform/message_recorder.h"
#include "tests/pack/pack_fixture.h"
#include "tests/pack/pack_writer.h"
#include "tests/temp_dir.h"

namespace vorlane {
namespace {

using testing::Bytes;
using testing::Entry;

// Sizes the string from GetSize and rewinds first, so a stream whose position has moved still
// reads whole.
std::string ReadAll(TStream& stream) {
    std::string text(static_cast<size_t>(stream.GetSize()), '\0');
    stream.SetPosition(0);
    stream.ReadBuffer(text.data(), static_cast<int64_t>(text.size()));
    return text;
}

class FileManTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Readme.txt is looked up below in other letter cases; the second entry gives the pack two
        // files, which GetFileNum checks later.
        testing::TTestPack pack;
        pack.Entries = {Entry("Readme", "txt", Bytes("from the pack")), Entry("other", "", Bytes("x"))};
        PackPath = Dir.Path("data.vpk");
        testing::WriteFileBytes(PackPath, pack.Build());
        testing::WriteFileBytes(Dir.Path("plain.txt"), Bytes("from the directory"));
    }

    // A file manager whose reports land in Reports.
    std::unique_ptr<TFileMan> Make(TComponent* owner = nullptr) {
        auto manager = std::make_unique<TFileMan>(owner);
        // The handler captures this, so the fixture must outlive every manager Make returns.
        manager->SetOnError([this](TFileMan*, const std::string& message) { Reports.push_back(message); });
        return manager;
    }

    TTempDir Dir;
    std::string PackPath;
    std::vector<std::string> Reports;
};

TEST_F(FileManTest, OpenBeforeAnySourceIsNullWithoutReport) {
    auto manager = Make();
    // With neither InitDir nor InitPack called, Open returns null and, unlike a missing pack
    // entry, sends nothing to the handler.
    EXPECT_EQ(manager->Open("plain.txt"), nullptr);
    EXPECT_FALSE(manager->FileIsExist("plain.txt"));
    EXPECT_TRUE(Reports.empty());
}

TEST_F(FileManTest, DirectoryModeWithAndWithoutTrailingSeparator) {
    const std::string root = Dir.Root().string();
    // Both spellings of the root must give back GetDir without the trailing separator.
    for (const std::string& set : {root, root + "/"}) {
        auto manager = Make();
        ASSERT_TRUE(manager->InitDir(set));
        EXPECT_EQ(manager->GetDir(), root) << set;
        EXPECT_FALSE(manager->ChkIsPack());
        auto stream = manager->Open("plain.txt");
        ASSERT_NE(stream, nullptr);
        EXPECT_EQ(ReadAll(*stream), "from the directory");
        EXPECT_TRUE(manager->FileIsExist("plain.txt"));
        EXPECT_FALSE(manager->FileIsExist("missing"));
        // A directory file that cannot be opened shows as null alone.
        EXPECT_EQ(manager->Open("missing"), nullptr);
        // Close clears the caller's pointer, as the check after it shows.
        manager->Close(stream);
        EXPECT_EQ(stream, nullptr);
    }
    EXPECT_TRUE(Reports.empty());
    // InitDir with the empty string leaves GetDir empty; no separator is added.
    TFileMan manager(nullptr);
    manager.InitDir("");
    EXPECT_EQ(manager.GetDir(), "");
}

TEST_F(FileManTest, PackModeOpensEntriesCaseInsensitivelyAndReportsMissingNames) {
    auto manager = Make();
    ASSERT_TRUE(manager->InitPack(PackPath));
    EXPECT_TRUE(manager->ChkIsPack());
    EXPECT_TRUE(manager->FileIsExist("README.TXT"));
    auto stream = manager->Open("readme.txt");
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(ReadAll(*stream), "from the pack");

    // A missing pack entry, unlike a missing directory file, goes to the handler: the message
    // starts with FileOpenErr Call( and ends with the name in brackets.
    EXPECT_EQ(manager->Open("nothing.txt"), nullptr);
    ASSERT_EQ(Reports.size(), 1u);
    EXPECT_EQ(Reports[0].rfind("FileOpenErr Call(", 0), 0u) << Reports[0];
    EXPECT_TRUE(Reports[0].ends_with(") [nothing.txt]")) << Reports[0];
    manager->Close(stream);
}

TEST_F(FileManTest, UnusablePackPathsAndTheEmptyPath) {
    auto manager = Make();
    // A pack file that does not exist makes InitPack fail and leaves pack mode off.
    EXPECT_FALSE(manager->InitPack(Dir.Path("missing.vpk")));
    EXPECT_FALSE(manager->ChkIsPack());
    // The empty path opens nothing yet succeeds; every open then fails.
    EXPECT_TRUE(manager->InitPack(std::string()));
    EXPECT_EQ(manager->Open("readme.txt"), nullptr);
    // Exactly one report comes out of the two InitPack calls and the failed open.
    EXPECT_EQ(Reports.size(), 1u);
}

TEST_F(FileManTest, UnclosedStreamsAreReportedOncePerStreamNewestFirst) {
    auto manager = Make();
    manager->InitDir(Dir.Root().string());
    auto first = manager->Open("plain.txt");
    auto second = manager->Open("plain.txt");
    auto third = manager->Open("plain.txt");
    ASSERT_TRUE(first && second && third);
    // Closing the middle stream leaves two records, so only first and third stay unclosed.
    manager->Close(second);
    EXPECT_EQ(manager->PointerList().size(), 2u);
    // Destroying the manager reports each remaining record, third before first, each message
    // starting with NotClose and the stream's address.
    manager.reset();
    ASSERT_EQ(Reports.size(), 2u);
    EXPECT_EQ(Reports[0].rfind("NotClose " + FormatAddress(reinterpret_cast<uintptr_t>(third.get())) + ":Call(", 0), 0u);
    EXPECT_EQ(Reports[1].rfind("NotClose " + FormatAddress(reinterpret_cast<uintptr_t>(first.get())) + ":Call(", 0), 0u);
    // The streams are the callers' and still usable.
    EXPECT_EQ(ReadAll(*first), "from the directory");
}

TEST_F(FileManTest, CallSiteIsTheCallerOfOpen) {
    auto manager = Make();
    manager->InitDir(Dir.Root().string());
    auto a = manager->Open("plain.txt");
    auto b = manager->Open("plain.txt");
    ASSERT_EQ(manager->PointerList().size(), 2u);
    // Two call sites in this function: distinct, both non-zero.
    EXPECT_NE(manager->PointerList()[0].Caller, 0u);
    EXPECT_NE(manager->PointerList()[0].Caller, manager->PointerList()[1].Caller);
    manager->Close(a);
    manager->Close(b);
}

TEST_F(FileManTest, NoHandlerNoReportAndStreamsLive) {
    // Built without Make, so no handler is set; destroying the manager with a stream open neither
    // reports nor throws.
    auto manager = std::make_unique<TFileMan>(nullptr);
    manager->InitDir(Dir.Root().string());
    auto stream = manager->Open("plain.txt");
    manager.reset();
    EXPECT_EQ(ReadAll(*stream), "from the directory");
}

TEST_F(FileManTest, ThrowingHandlerDoesNotStopDestruction) {
    // The recorder collects what the manager shows when its handler throws; two unclosed streams
    // make two throws, and both reach the recorder.
    TScopedMessageRecorder recorder;
    auto manager = std::make_unique<TFileMan>(nullptr);
    manager->SetOnError([](TFileMan*, const std::string&) { throw Exception("handler failed"); });
    manager->InitDir(Dir.Root().string());
    auto a = manager->Open("plain.txt");
    auto b = manager->Open("plain.txt");
    manager.reset();
    EXPECT_EQ(recorder->Messages.size(), 2u);  // both records reported, each failure shown
}

TEST_F(FileManTest, AttachedPackOutlivesTheManagerAndIsForgottenWhenItsOwnerDestroysIt) {
    TComponent form(nullptr);
    // The pack belongs to form, not to the manager, so destroying the manager leaves it loaded.
    auto* pack = new TVoPack(&form);
    ASSERT_TRUE(pack->LoadPack(PackPath));
    {
        auto manager = Make(&form);
        ASSERT_TRUE(manager->InitPack(pack));
        EXPECT_TRUE(manager->ChkIsPack());
    }
    EXPECT_EQ(pack->GetFileNum(), 2);  // still alive and open

    auto manager = Make(&form);
    manager->InitPack(pack);
    // Afterwards the manager has no pack and Open fails, so it no longer refers to the deleted
    // pack.
    delete pack;  // its owner's business; the manager hears of it
    EXPECT_FALSE(manager->ChkIsPack());
    EXPECT_EQ(manager->GetPack(), nullptr);
    EXPECT_EQ(manager->Open("readme.txt"), nullptr);
}

TEST_F(FileManTest, SwitchingSourceKeepsStreamsHandedOut) {
    auto manager = Make();
    manager->InitPack(PackPath);
    auto fromPack = manager->Open("readme.txt");
    manager->SetDir(Dir.Root().string());  // destroys the manager's own pack
    EXPECT_FALSE(manager->ChkIsPack());
    // The stream handed out earlier stays readable after its pack is gone, and stays in
    // PointerList until it is closed.
    EXPECT_EQ(ReadAll(*fromPack), "from the pack");
    EXPECT_EQ(manager->PointerList().size(), 1u);
    manager->Close(fromPack);
}

TEST(FileManRegister, PutsTheClassOnTheVorlanePage) {
    // Register must put TFileMan on the Vorlane component page; only the name's presence is
    // checked.
    vofileman::Register();
    const auto page = RegisteredComponents("Vorlane");
    EXPECT_NE(std::find(page.begin(), page.end(), "TFileMan"), page.end());
}

TEST(FileManFormat, AddressesHaveAtLeastEightDigits) {
    // Addresses come out in lower-case hex padded to eight digits; wider 64-bit values keep all
    // their digits.
    EXPECT_EQ(FormatAddress(0x1234), "00001234");
    EXPECT_EQ(FormatAddress(0xdeadbeef), "deadbeef");
    if constexpr (sizeof(uintptr_t) == 8) {
        EXPECT_EQ(FormatAddress(0x7f0012345678), "7f0012345678");
    }
}

}  // namespace
}  // namespace vorlane
