#include "tools/vopack/report.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "tools/vopack/progress_bar.h"

namespace vorlane::vopack {

std::string JoinMessage(std::initializer_list<std::string_view> parts) {
    std::string message;
    for (const std::string_view part : parts) {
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

std::string SystemErrorText() { return std::strerror(errno); }

}  // namespace vorlane::vopack
