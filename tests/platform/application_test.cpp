/*
 * Tests how an exception message is shown: a dot is added only when the text ends in a character
 * above '.', so empty text stays empty. ShowException puts up one message box with the
 * application's title and the stop icon. The recorder catches the box instead of showing it.
 */
#include <gtest/gtest.h>

#include "platform/application.h"
#include "platform/message_recorder.h"

namespace vorlane {
namespace {

TEST(ExceptionDisplay, AppendsDotOnlyAfterCharactersAboveDot) {
    struct Case { const char* message; const char* shown; };
    const Case cases[] = {
        {"", ""},
        {"abc", "abc."},
        {"done.", "done."},
        {"what?!", "what?!"},            // '!' is below '.'
        {"step 1", "step 1."},           // digits are above '.'
        {"ファイルが読めません。", "ファイルが読めません。."},  // a whole double-byte character
        {"a-", "a-"},
    };
    for (const auto& c : cases) EXPECT_EQ(ExceptionDisplayText(c.message), c.shown) << c.message;
}

TEST(Application, ShowExceptionUsesTitleAndStopIcon) {
    TScopedMessageRecorder recorder;
    Application().SetTitle("Title");
    Application().ShowException(Exception("broken"));
    ASSERT_EQ(recorder->Messages.size(), 1u);
    EXPECT_EQ(recorder->Messages[0], (TRecordedMessage{"broken.", "Title", MB_OK | MB_ICONSTOP}));
    // Answer sets the recorder's reply, so the IDNO that comes back is the recorder's answer and
    // not a user's.
    recorder->Answer = IDNO;
    EXPECT_EQ(Application().MessageBox("q", "c", MB_YESNO | MB_ICONQUESTION), IDNO);
}

}  // namespace
}  // namespace vorlane
