// The progress line of vopack on standard error.
//
// Shown only when standard error is a terminal and -q was not given; redrawn
// at most every 100 ms (and whenever the label changes), so a codec reporting
// every 16 KiB costs nothing visible. The line is cleared before any message
// is written to standard error (ReportError and the tool's message backend
// call ClearProgressLine), so messages never run into it.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

#include "platform/application.h"

namespace vorlane::vopack {

// Erases the progress line if one is on screen.
void ClearProgressLine();

class TProgressBar {
public:
    // Draws only when enabled; see ProgressWanted.
    explicit TProgressBar(bool enabled) : FEnabled(enabled) {}
    ~TProgressBar() { ClearProgressLine(); }
    TProgressBar(const TProgressBar&) = delete;
    TProgressBar& operator=(const TProgressBar&) = delete;

    // True when standard error is a terminal and the user did not ask for quiet.
    static bool ProgressWanted(bool quiet);

    // Shows "label [#####-----]  42%" (percent clamped to 0..100).
    void Update(std::string_view label, int percent);

private:
    bool FEnabled;
    std::string FLabel;
    std::chrono::steady_clock::time_point FLastDraw{};
};

// The standard-error message backend with the progress line cleared first:
// the library's own messages (CRC box, AddFile failures) go through it.
class TToolMessageBackend : public TStderrBackend {
public:
    int ShowMessageBox(std::string_view text, std::string_view caption, uint32_t flags) override;
};

}  // namespace vorlane::vopack
