// The system helpers on Windows: fonts read back with GetObjectW, the
// desktop launcher's failure shown through the recorded message box, and the
// memory figures as GlobalMemoryStatus gives them.
#include <gtest/gtest.h>

#include "platform/windows/win32.h"

#include <string>
#include <vector>

#include "platform/message_recorder.h"
#include "tests/temp_dir.h"
#include "util/file_exec.h"
#include "util/font_quality.h"
#include "util/memory_figures.h"

namespace vorlane {
namespace {

// Reads back the LOGFONTW the handle was made from; GetObjectW returns the bytes it wrote, so
// anything short of the full structure fails.
LOGFONTW Described(const TFontHandle& font) {
    LOGFONTW described{};
    EXPECT_EQ(::GetObjectW(font.get(), sizeof described, &described), static_cast<int>(sizeof described));
    return described;
}

TEST(FontQualityWindows, LogFontFields) {
    struct Case {
        TFont Font;
        bool AntiAliased;
        std::wstring Face;
        LONG Weight;
        BYTE Italic, Underline, StrikeOut, Charset, Quality, Pitch;
    };
    // Longer than the face-name field holds, so that case expects it cut to 31 wide characters
    // plus the terminator.
    const std::string longFace(40, 'F');
    // The face "default", in any letter case, becomes MS UI Gothic. Bold gives weight 700 and
    // anything else 400. The anti-aliased getter gives quality 4 and the other 3.
    const Case cases[] = {
        {{"default", -12, fsBold, 128, fpVariable}, true, L"MS UI Gothic", 700, 0, 0, 0, 128, 4, 2},
        {{"DEFAULT", 16, fsItalic | fsUnderline | fsStrikeOut, 1, fpFixed}, false, L"MS UI Gothic", 400, 1, 1, 1, 1, 3, 1},
        {{"Courier New", 0, 0, 0, fpDefault}, true, L"Courier New", 400, 0, 0, 0, 0, 4, 0},
        {{longFace, 10, 0, 1, fpDefault}, false, std::wstring(31, L'F'), 400, 0, 0, 0, 1, 3, 0},
        // 31 UTF-16 units would end inside the pair of U+20BB7: cut before it.
        {{std::string(30, 'a') + "\xF0\xA0\xAE\xB7", 10, 0, 1, fpDefault}, true, std::wstring(30, L'a'), 400, 0, 0, 0, 1, 4, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Font.Name);
        const TFontHandle font = c.AntiAliased ? GetAntiAliasedFont(c.Font) : GetNonAntiAliasedFont(c.Font);
        ASSERT_TRUE(font);
        const LOGFONTW f = Described(font);
        EXPECT_EQ(std::wstring(f.lfFaceName), c.Face);
        // The height is passed through unchanged, negative and zero included.
        EXPECT_EQ(f.lfHeight, c.Font.Height);
        EXPECT_EQ(f.lfWeight, c.Weight);
        EXPECT_EQ(f.lfItalic, c.Italic);
        EXPECT_EQ(f.lfUnderline, c.Underline);
        EXPECT_EQ(f.lfStrikeOut, c.StrikeOut);
        EXPECT_EQ(f.lfCharSet, c.Charset);
        EXPECT_EQ(f.lfQuality, c.Quality);
        EXPECT_EQ(f.lfPitchAndFamily, c.Pitch);
    }
}

// The recorder captures the message box instead of showing it, so the test checks the text,
// caption and style VoFileExec passes for a file that does not exist.
TEST(VoFileExecWindows, MissingFileIsReportedThroughTheMessageBox) {
    TTempDir dir;
    TScopedMessageRecorder recorder;
    VoFileExec(dir.Path("missing.txt"));
    EXPECT_EQ(recorder->Messages,
              (std::vector<TRecordedMessage>{{"指定されたファイルが見つかりませんでした。", "エラー", 0x10}}));
}

// Totals are compared with GlobalMemoryStatus directly, but available figures can change between
// calls, so only bounds are checked for them.
TEST(MemoryFiguresWindows, AsGlobalMemoryStatusReportsThem) {
    MEMORYSTATUS status{};
    status.dwLength = sizeof status;
    ::GlobalMemoryStatus(&status);
    EXPECT_EQ(TotalPhysicalMemory(), status.dwTotalPhys);
    EXPECT_EQ(TotalVirtualMemory(), status.dwTotalVirtual);
    EXPECT_GT(AvailPhysicalMemory(), 0u);
    EXPECT_LE(AvailVirtualMemory(), TotalVirtualMemory());
}

}  // namespace
}  // namespace vorlane
