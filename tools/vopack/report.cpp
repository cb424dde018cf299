/*
 * Formats the tool's error lines and writes them on standard error, erasing the progress line
 * first, and checks at the end that standard output was written in full.
 */
#include "tools/vopack/report.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "tools/vopack/progress_bar.h"

namespace vorlane::vopack {

std::string JoinMessage(std::initializer_list<std::string_view> parts) {
    std::string message;
    for (const std::string_view part : parts) {
        // The separator goes only between parts: {"a", "b"} gives "a: b", and an empty list gives
        // an empty message.
        if (!message.empty()) message += ": ";
        message += part;
    }
    return message;
}

void ReportError(std::initializer_list<std::string_view> parts) {
    ClearProgressLine();
    const std::string line = "vopack: " + JoinMessage(parts) + "\n";
    std::fputs(line.c_str(), stderr);
}

bool FinishStandardOutput() {
    // A write that failed earlier left only the error flag; fflush and
    // fclose say why for what was still buffered.
    const bool failedEarlier = std::ferror(stdout) != 0;
    const bool flushed = std::fflush(stdout) == 0;
    // errno is read right after fflush fails, before fclose can change it.
    const std::string flushError = flushed ? std::string() : SystemErrorText();
    const bool closed = std::fclose(stdout) == 0;
    if (flushed && closed && !failedEarlier) return true;
    // The first failing step supplies the reason; a clean flush and close after an earlier failed
    // write leaves no errno to show.
    const std::string why = !flushed ? flushError : !closed ? SystemErrorText() : "a write failed";
    ReportError({"standard output", "cannot write", why});
    return false;
}

std::string SystemErrorText() { return std::strerror(errno); }

}  // namespace vorlane::vopack
