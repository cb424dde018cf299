/*
 * Draws vopack's progress line on standard error, redrawing at most every 100 ms, and erases it
 * before other output. The gLineShown flag is shared by every TProgressBar, ClearProgressLine and
 * the message backend, so whichever writes next knows whether a line must be erased first.
 */
#include "tools/vopack/progress_bar.h"

#include <algorithm>
#include <cstdio>
#include <unistd.h>

#include "platform/console.h"

namespace vorlane::vopack {

namespace {

constexpr auto kRedrawInterval = std::chrono::milliseconds(100);
constexpr int kBarWidth = 30;

bool gLineShown = false;  // a progress line is on the terminal now

}  // namespace

bool TProgressBar::ProgressWanted(bool quiet) { return !quiet && IsTerminal(STDERR_FILENO); }

void TProgressBar::Update(std::string_view label, int percent) {
    if (!FEnabled) return;
    const auto now = std::chrono::steady_clock::now();
    // A new label redraws at once; the same label redraws only once 100 ms have passed since the
    // last draw.
    if (label == FLabel && now - FLastDraw < kRedrawInterval) return;
    FLabel = label;
    FLastDraw = now;

    const int clamped = std::clamp(percent, 0, 100);
    // Example: 42% gives 42*30/100 = 12 filled cells and 18 empty ones; integer division rounds
    // down, so 99% still leaves one empty cell.
    const int filled = clamped * kBarWidth / 100;
    std::string line = "\r" + FLabel + " [";
    line.append(static_cast<size_t>(filled), '#');
    line.append(static_cast<size_t>(kBarWidth - filled), '-');
    char tail[16];
    // The %3d pads the percent to three columns so the line keeps one width.
    std::snprintf(tail, sizeof tail, "] %3d%%\x1b[K", clamped);
    line += tail;
    std::fputs(line.c_str(), stderr);
    std::fflush(stderr);
    gLineShown = true;
}

void ClearProgressLine() {
    if (!gLineShown) return;
    std::fputs("\r\x1b[K", stderr);
    std::fflush(stderr);
    gLineShown = false;
}

int TToolMessageBackend::ShowMessageBox(std::string_view text, std::string_view caption, uint32_t flags) {
    // Erased first so the message starts on a clean line rather than after the bar.
    ClearProgressLine();
    return TStderrBackend::ShowMessageBox(text, caption, flags);
}

}  // namespace vorlane::vopack
