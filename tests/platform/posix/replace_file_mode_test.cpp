// The replacement keeps the mode of the file it replaces (a script keeps its
// executable bit); a new file gets 0666 less the umask, not mkstemp's 0600.
// The failures carry the system's reason in its own words.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>

#include "platform/replace_file.h"
#include "tests/temp_dir.h"

namespace vorlane {
namespace {

unsigned ModeOf(const std::string& path) {
    struct stat st {};
    ::stat(path.c_str(), &st);
    return st.st_mode & 07777;
}

TEST(ReplaceFilePosix, KeepsTheOldModeOrGivesANewFileTheUmasksOne) {
    TTempDir dir;
    const std::string path = dir.Path("setup.sh");
    std::ofstream(path) << "old";
    ::chmod(path.c_str(), 0751);
    ASSERT_TRUE(TReplaceFile(path).Commit());
    EXPECT_EQ(ModeOf(path), 0751u);

    const mode_t mask = ::umask(027);
    TReplaceFile fresh(dir.Path("New.txt"));
    ::umask(mask);
    ASSERT_TRUE(fresh.Commit());
    EXPECT_EQ(ModeOf(dir.Path("New.txt")), 0640u);
}

TEST(ReplaceFilePosix, ErrorsNameTheStepAndTheSystemsReason) {
    TTempDir dir;
    const std::string blocked = dir.Path("Stages.ini");
    std::filesystem::create_directories(blocked + "/inside");
    TReplaceFile file(blocked);
    EXPECT_FALSE(file.Commit());
    EXPECT_EQ(file.Error(), "cannot replace it: Is a directory");

    TReplaceFile nowhere(dir.Path("missing/x.txt"));
    EXPECT_EQ(nowhere.Error(), "cannot create a temporary file beside it: No such file or directory");

    std::string error;
    EXPECT_FALSE(RenameDurably(dir.Path("none"), dir.Path("b.txt"), &error));
    EXPECT_EQ(error, "No such file or directory");
}

}  // namespace
}  // namespace vorlane
