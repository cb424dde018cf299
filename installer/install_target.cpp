#include "installer/install_target.h"

#include <string>

#include "platform/files.h"
#include "platform/path_text.h"

namespace vorlane {

namespace {

// C0 controls and DEL as bytes; C1 controls (U+0080-U+009F) as their UTF-8
// form C2 80 .. C2 9F.
bool HoldsControlCharacter(std::string_view text) {
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c == 0x7F) return true;
        if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) <= 0x9F &&
            static_cast<unsigned char>(text[i + 1]) >= 0x80)
            return true;
    }
    return false;
}

}  // namespace

bool IsUsableInstallDir(std::string_view dir) {
    return IsPathText(dir) && !HoldsControlCharacter(dir) && DirectoryIsExist(std::string(dir));
}

}  // namespace vorlane
