#include <cerrno>
#include <iconv.h>

#include "platform/entry_name.h"

namespace vorlane {

namespace {

std::optional<std::string> Convert(const char* to, const char* from, std::string_view text) {
    const iconv_t cd = ::iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
    std::string out(text.size() * 4 + 4, '\0');
    char* in = const_cast<char*>(text.data());
    size_t inLeft = text.size();
    char* outPtr = out.data();
    size_t outLeft = out.size();
    const size_t result = ::iconv(cd, &in, &inLeft, &outPtr, &outLeft);
    ::iconv_close(cd);
    if (result == static_cast<size_t>(-1) || inLeft != 0) return std::nullopt;
    out.resize(out.size() - outLeft);
    return out;
}

}  // namespace

bool IsSafeEntryName(std::string_view name, bool codePage932) {
    if (name.empty() || name == "." || name == "..") return false;
    for (size_t i = 0; i < name.size(); ++i) {
        const auto c = static_cast<unsigned char>(name[i]);
        if (codePage932 && IsCp932LeadByte(c) && i + 1 < name.size()) {
            ++i;  // the trail byte belongs to the character
            continue;
        }
        if (c == '/' || c == '\\' || c == ':' || c == 0) return false;
    }
    return true;
}

std::optional<std::string> Cp932ToUtf8(std::string_view cp932) { return Convert("UTF-8", "CP932", cp932); }

std::optional<std::string> Utf8ToCp932(std::string_view utf8) { return Convert("CP932", "UTF-8", utf8); }

}  // namespace vorlane
