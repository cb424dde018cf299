// Recovery from journals left in states that the crash table does not reach:
// a new file that went missing (the update is undone instead of finished),
// and scratch files without a journal.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "installer/update_transaction.h"
#include "platform/utf8_path.h"
#include "tests/installer/game_snapshot.h"
#include "tests/temp_dir.h"

namespace vorlane {
namespace {

void Write(const std::string& path, std::string_view bytes) { std::ofstream(Utf8Path(path), std::ios::binary) << bytes; }

// The folder as the update takes it: UTF-8, ending in the separator.
std::string Folder(const TTempDir& dir) { return Utf8String(dir.Root() / ""); }

TEST(UpdateTransaction, AJournalWhoseNewFileIsGoneIsUndone) {
    TTempDir dir;
    const std::string game = Folder(dir);
    // Swapping: a.txt already moved to its backup, its staged file lost; b.txt
    // (new) already in place; c.txt not yet touched.
    Write(dir.Path(".tarvolen-update-old-0"), "old a");
    Write(dir.Path("b.txt"), "new b");
    Write(dir.Path("c.txt"), "old c");
    Write(dir.Path(".tarvolen-update-cccccc"), "new c");
    const std::vector<uint8_t> journal = EncodeJournal(
        {TJournalState::Swapping,
         {{"a.txt", ".tarvolen-update-aaaaaa", ".tarvolen-update-old-0", true},
          {"b.txt", ".tarvolen-update-bbbbbb", ".tarvolen-update-old-1", false},
          {"c.txt", ".tarvolen-update-cccccc", ".tarvolen-update-old-2", true}}});
    Write(dir.Path(std::string(kJournalName)), std::string_view(reinterpret_cast<const char*>(journal.data()), journal.size()));
    {
        TUpdateTransaction update(game);
        ASSERT_TRUE(update.Locked());
        EXPECT_EQ(update.Recover(), TUpdateTransaction::TRecovery::RolledBack) << update.Error();
    }
    const testing::TSnapshot after = testing::Snapshot(dir.Root());
    ASSERT_EQ(after.size(), 2u);
    EXPECT_EQ(after.at("a.txt").Bytes, "old a");
    EXPECT_EQ(after.at("c.txt").Bytes, "old c");
}

TEST(UpdateTransaction, ScratchFilesWithoutAJournalAreRemovedAndOnlyThey) {
    TTempDir dir;
    for (const char* name : {".tarvolen-update-a1B2c3", ".tarvolen-update-old-12", "Readme.txt",
                             ".tarvolen-update-notours", ".tarvolen-update-old-x"})
        Write(dir.Path(name), "x");
    {
        TUpdateTransaction update(Folder(dir));
        EXPECT_EQ(update.Recover(), TUpdateTransaction::TRecovery::Nothing);
        // The lock is the folder's: a second transaction cannot have it meanwhile.
        const TUpdateTransaction second(Folder(dir));
        EXPECT_FALSE(second.Locked());
        EXPECT_NE(second.Error().find("another update of this folder is running"), std::string::npos);
    }
    // Looked at once the lock is gone (on Windows it is a file in the folder).
    const testing::TSnapshot after = testing::Snapshot(dir.Root());
    EXPECT_EQ(after.size(), 3u);
    EXPECT_TRUE(after.contains("Readme.txt") && after.contains(".tarvolen-update-notours") &&
                after.contains(".tarvolen-update-old-x"));
}

// A read-only target fails the update before anything is written: Windows
// would rename it aside and then be unable to delete it.
TEST(UpdateTransaction, AReadOnlyTargetIsNotStaged) {
    TTempDir dir;
    Write(dir.Path("a.txt"), "old a");
    // On Windows this sets the read-only attribute.
    const std::filesystem::path path = Utf8Path(dir.Path("a.txt"));
    std::filesystem::permissions(path, std::filesystem::perms::owner_read | std::filesystem::perms::group_read |
                                           std::filesystem::perms::others_read);
    {
        TUpdateTransaction update(Folder(dir));
        const TUpdateTransaction::TStagingFile staging = update.NewStagedFile("a.txt");
        EXPECT_EQ(staging.File, nullptr);
        EXPECT_NE(staging.Error.find("a.txt: is read-only"), std::string::npos) << staging.Error;
    }
    const testing::TSnapshot after = testing::Snapshot(dir.Root());
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after.at("a.txt").Bytes, "old a");
    // Windows deletes no read-only file, the temporary folder's included.
    std::filesystem::permissions(path, std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
}

}  // namespace
}  // namespace vorlane
