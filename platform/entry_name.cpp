#include "platform/entry_name.h"

#include <array>
#include <cctype>

namespace vorlane {

namespace {

// Visits each single-byte character of name; the two bytes of a code page
// 932 double-byte character are skipped together (its trail byte may look
// like '\\' or '|' and is part of the character).
template <typename Visit>
bool EverySingleByte(std::string_view name, bool codePage932, Visit visit) {
    for (size_t i = 0; i < name.size(); ++i) {
        const auto c = static_cast<unsigned char>(name[i]);
        if (codePage932 && IsCp932LeadByte(c) && i + 1 < name.size()) {
            ++i;
            continue;
        }
        if (!visit(c)) return false;
    }
    return true;
}

// The device names Windows resolves in every directory: "CON", "con.txt"
// and "Com1.log" all name the device, not a file.
bool IsReservedDeviceName(std::string_view name) {
    const std::string_view stem = name.substr(0, name.find('.'));
    std::string upper;
    for (const char c : stem) upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    static constexpr std::array<std::string_view, 4> kPlain = {"CON", "PRN", "AUX", "NUL"};
    for (const std::string_view device : kPlain)
        if (upper == device) return true;
    return upper.size() == 4 && (upper.starts_with("COM") || upper.starts_with("LPT")) && upper[3] >= '1' &&
           upper[3] <= '9';
}

}  // namespace

bool IsSafeEntryName(std::string_view name, bool codePage932) {
    if (name.empty() || name == "." || name == "..") return false;
    const bool plain = EverySingleByte(name, codePage932,
                                       [](unsigned char c) { return c != '/' && c != '\\' && c != ':' && c != 0; });
    return plain && (!kWindowsFileNames || IsWindowsFileName(name, codePage932));
}

bool IsWindowsFileName(std::string_view name, bool codePage932) {
    if (name.empty() || name.back() == '.' || name.back() == ' ' || IsReservedDeviceName(name)) return false;
    return EverySingleByte(name, codePage932, [](unsigned char c) {
        constexpr std::string_view kRefused = "<>:\"|?*/\\";
        return c >= 0x20 && kRefused.find(static_cast<char>(c)) == std::string_view::npos;
    });
}

}  // namespace vorlane
