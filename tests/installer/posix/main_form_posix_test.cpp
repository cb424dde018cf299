// The main form on Linux alone: file modes, and the registry file that the
// Windows registry has no counterpart of.
#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

#include "tests/installer/main_form_fixture.h"

namespace vorlane {
namespace {

using testing::Bytes;
using testing::MainFormTest;
using testing::TTestMainForm;

// A replaced file keeps its mode (a script stays executable); a new file gets
// 0666 less the umask.
TEST_F(MainFormTest, ModesAreKept) {
    WriteGameFile("Setup.exe", "#!/bin/sh\n");
    ::chmod(Game("Setup.exe").c_str(), 0750);
    const mode_t mask = ::umask(022);
    TTestMainForm form(View, Log);
    form.Settings.NoSetup = true;
    form.PackBytes = testing::BuildTestPack({{"Setup.exe", Bytes("#!/bin/sh\necho new\n")}, {"New.txt", Bytes("new")}});
    EXPECT_TRUE(ClickYes(form));
    ::umask(mask);
    struct stat st {};
    ASSERT_EQ(::stat(Game("Setup.exe").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0750u);
    ASSERT_EQ(::stat(Game("New.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0644u);
}

TEST_F(MainFormTest, NoRegistryFileNoInstallDir) {
    std::filesystem::remove(Dir.Path("hkcu.reg"));
    TTestMainForm form(View, Log);
    EXPECT_EQ(form.GetInstallDir(), "");
}

}  // namespace
}  // namespace vorlane
