// The main form on Windows alone: a target that another program holds open.
#include "platform/windows/win32.h"

#include <gtest/gtest.h>

#include "tests/installer/game_snapshot.h"
#include "tests/installer/main_form_fixture.h"

namespace vorlane {
namespace {

using testing::Bytes;
using testing::MainFormTest;
using testing::TTestMainForm;

// Held open the way a running game holds its data (others may read, not
// write, delete or rename): the file cannot be replaced, so the update fails
// and everything it had put in place is taken back.
TEST_F(MainFormTest, ATargetInUseFailsTheUpdateWithTheOldFileIntact) {
    WriteGameFile("Data.bin", "old data");
    const HANDLE held = ::CreateFileW(win32::WidePath(Game("Data.bin")).c_str(), GENERIC_READ, FILE_SHARE_READ,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    const testing::TSnapshot before = testing::Snapshot(FGame);
    TTestMainForm form(View, Log);
    form.PackBytes = testing::BuildTestPack({{"Added.txt", Bytes("new")}, {"Data.bin", Bytes("new data")}});
    EXPECT_FALSE(ClickYes(form));
    ::CloseHandle(held);
    EXPECT_EQ(testing::Snapshot(FGame), before);
    EXPECT_NE(Causes.str().find("Data.bin: cannot be replaced"), std::string::npos) << Causes.str();
}

}  // namespace
}  // namespace vorlane
