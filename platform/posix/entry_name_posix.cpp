/*
 * Converts text between CP932 and UTF-8 with iconv. The whole input must convert; any failure
 * gives nullopt.
 */
#include <cerrno>
#include <iconv.h>

#include "platform/entry_name.h"

namespace vorlane {

namespace {

std::optional<std::string> Convert(const char* to, const char* from, std::string_view text) {
    const iconv_t cd = ::iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
    // Room for four output bytes per input byte plus four. A conversion that still needs more
    // makes iconv fail, which becomes nullopt.
    std::string out(text.size() * 4 + 4, '\0');
    char* in = const_cast<char*>(text.data());
    size_t inLeft = text.size();
    char* outPtr = out.data();
    size_t outLeft = out.size();
    const size_t result = ::iconv(cd, &in, &inLeft, &outPtr, &outLeft);
    ::iconv_close(cd);
    // An invalid or incomplete sequence, or input left unconverted, rejects the whole text rather
    // than returning a partial result.
    if (result == static_cast<size_t>(-1) || inLeft != 0) return std::nullopt;
    // outLeft is the unused tail, so the string keeps exactly the bytes iconv wrote.
    out.resize(out.size() - outLeft);
    return out;
}

}  // namespace

std::optional<std::string> Cp932ToUtf8(std::string_view cp932) { return Convert("UTF-8", "CP932", cp932); }

std::optional<std::string> Utf8ToCp932(std::string_view utf8) { return Convert("CP932", "UTF-8", utf8); }

}  // namespace vorlane
