#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/ui_console.h"
#include "tests/temp_dir.h"

namespace vorlane {
namespace {

// A form laid out out of order on purpose: the dialogue sorts labels by
// position and buttons by tab order.
constexpr TControlDescription kControls[] = {
    {.Name = "Second", .Kind = ckLabel, .Left = 8, .Top = 28, .Caption = "二行目"},
    {.Name = "First", .Kind = ckLabel, .Left = 8, .Top = 8, .Caption = "First && only"},
    {.Name = "Bar", .Kind = ckProgressBar, .TabOrder = 2, .Min = 0, .Max = 100},
    {.Name = "NoBtn", .Kind = ckBitBtn, .Caption = "いいえ(&N)", .TabOrder = 1, .ButtonKind = bkNo, .OnClick = "NoClick"},
    {.Name = "YesBtn", .Kind = ckBitBtn, .Caption = "はい(&Y)", .TabOrder = 0, .ButtonKind = bkYes, .OnClick = "YesClick"},
};
constexpr TFormDescription kForm = {.Name = "Form", .Caption = "Form", .Controls = kControls};
constexpr std::string_view kLabels = "First & only\n二行目\n";
constexpr std::string_view kPrompt = "はい(Y) / いいえ(N): ";

struct TDialogue {
    std::vector<std::string> Clicks;
    std::string Output;
};

// Runs the dialogue on input; every click closes the form unless keepOpen.
TDialogue Talk(std::string input, bool answerYes, bool keepOpen = false) {
    std::istringstream in(std::move(input));
    std::ostringstream out;
    TConsoleFormView view(kForm, in, out, answerYes);
    TDialogue result;
    view.Run([&](std::string_view handler) {
        result.Clicks.emplace_back(handler);
        if (!keepOpen) view.Close();
    });
    result.Output = out.str();
    return result;
}

TEST(ConsoleFormView, AnswersPickTheButton) {
    struct Case { std::string input; const char* click; int prompts; };
    const Case cases[] = {
        {"y\n", "YesClick", 1},        {"Y\n", "YesClick", 1},      {"  yes \r\n", "YesClick", 1},
        {"はい\n", "YesClick", 1},     {"はい(y)\n", "YesClick", 1}, {"n\n", "NoClick", 1},
        {"No\n", "NoClick", 1},        {"いいえ\n", "NoClick", 1},    {"maybe\n\nn\n", "NoClick", 3},
        {"", nullptr, 1},              {"what\n", nullptr, 2},      // end of input closes without a click
        {"y", "YesClick", 1},                                        // a last line without its end
        {std::string(kMaxAnswerLength, ' ') + "y\n", nullptr, 1},    // longer than an answer: ends the dialogue
        {std::string(kMaxAnswerLength - 1, ' ') + "y\n", "YesClick", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        const TDialogue d = Talk(c.input, false);
        EXPECT_EQ(d.Clicks, c.click ? std::vector<std::string>{c.click} : std::vector<std::string>{});
        std::string expected(kLabels);
        for (int i = 0; i < c.prompts; ++i) expected += kPrompt;
        if (!c.click) expected += "\n";
        EXPECT_EQ(d.Output, expected);
    }
}

// Input without line ends is not read on without bound: the dialogue ends
// after one prompt, as at the end of the input, having read no more than one
// answer line (of a 1 MiB file of zeros), or at once from /dev/zero.
TEST(ConsoleFormView, EndlessInputEndsTheDialogue) {
    TTempDir dir;
    const std::string zerosFile = dir.Path("zeros");
    std::ofstream(zerosFile, std::ios::binary) << std::string(1 << 20, '\0');
    for (const std::string& path : {zerosFile, std::string("/dev/zero")}) {
        SCOPED_TRACE(path);
        std::ifstream zeros(path, std::ios::binary);
        ASSERT_TRUE(zeros.is_open());
        std::ostringstream out;
        TConsoleFormView view(kForm, zeros, out, false);
        bool clicked = false;
        view.Run([&](std::string_view) { clicked = true; });
        EXPECT_FALSE(clicked);
        EXPECT_EQ(out.str(), std::string(kLabels) + std::string(kPrompt) + "\n");
        if (path == zerosFile) {
            const std::streamoff consumed = zeros.tellg();
            EXPECT_GE(consumed, 0);
            EXPECT_LE(consumed, static_cast<std::streamoff>(kMaxAnswerLength + 1));
        }
    }
}

TEST(ConsoleFormView, AnswerYesClicksOnceWithoutAsking) {
    EXPECT_EQ(Talk("", true).Output, kLabels);
    EXPECT_EQ(Talk("", true).Clicks, std::vector<std::string>{"YesClick"});
    // A form left open after the automatic Yes goes back to asking.
    const TDialogue d = Talk("n\n", true, true);
    EXPECT_EQ(d.Clicks, (std::vector<std::string>{"YesClick", "NoClick"}));
}

TEST(ConsoleFormView, ProgressBarLinesAndCursor) {
    std::istringstream in;
    std::ostringstream out;
    TConsoleFormView view(kForm, in, out, false);
    for (const int position : {0, 25, 100, 150, -3}) view.SetPosition("Bar", position);
    view.SetPosition("First", 50);  // not a progress bar
    view.SetPosition("Nothing", 50);
    EXPECT_EQ(out.str(),
              "[--------------------]   0%\n"
              "[#####---------------]  25%\n"
              "[####################] 100%\n"
              "[####################] 100%\n"
              "[--------------------]   0%\n");
    EXPECT_EQ(view.GetCursor(), crDefault);
    view.SetCursor(crHourGlass);
    EXPECT_EQ(view.GetCursor(), crHourGlass);
}

TEST(FormCaptions, AcceleratorMarkers) {
    struct Case { const char* caption; const char* shown; char accelerator; };
    const Case cases[] = {
        {"はい(&Y)", "はい(Y)", 'y'}, {"&Open", "Open", 'o'}, {"A && B", "A & B", 0},
        {"plain", "plain", 0},        {"end&", "end&", 0},    {"&&x &Z", "&x Z", 'z'},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StripAccelerator(c.caption), c.shown) << c.caption;
        EXPECT_EQ(AcceleratorOf(c.caption), c.accelerator) << c.caption;
    }
}

}  // namespace
}  // namespace vorlane
