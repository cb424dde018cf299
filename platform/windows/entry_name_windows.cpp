// Code page 932 <-> UTF-8 through UTF-16 with the system's own tables. A
// character without an exact counterpart fails the conversion: lead bytes
// without their trail and unmapped bytes by MB_ERR_INVALID_CHARS, and on the
// way back WC_NO_BEST_FIT_CHARS plus the used-default flag, so that no
// look-alike ever stands in for a character.
#include "platform/windows/win32.h"

#include "platform/entry_name.h"

namespace vorlane {

namespace {

constexpr UINT kCodePage932 = 932;

std::optional<std::wstring> Cp932ToWide(std::string_view cp932) {
    if (cp932.empty()) return std::wstring();
    const int size = static_cast<int>(cp932.size());
    const int length = ::MultiByteToWideChar(kCodePage932, MB_ERR_INVALID_CHARS, cp932.data(), size, nullptr, 0);
    if (length <= 0) return std::nullopt;
    std::wstring wide(static_cast<size_t>(length), L'\0');
    ::MultiByteToWideChar(kCodePage932, MB_ERR_INVALID_CHARS, cp932.data(), size, wide.data(), length);
    return wide;
}

std::optional<std::string> WideToCp932(std::wstring_view wide) {
    if (wide.empty()) return std::string();
    const int size = static_cast<int>(wide.size());
    BOOL usedDefault = FALSE;
    const int length =
        ::WideCharToMultiByte(kCodePage932, WC_NO_BEST_FIT_CHARS, wide.data(), size, nullptr, 0, nullptr, &usedDefault);
    if (length <= 0 || usedDefault) return std::nullopt;
    std::string cp932(static_cast<size_t>(length), '\0');
    ::WideCharToMultiByte(kCodePage932, WC_NO_BEST_FIT_CHARS, wide.data(), size, cp932.data(), length, nullptr,
                          &usedDefault);
    return cp932;
}

}  // namespace

std::optional<std::string> Cp932ToUtf8(std::string_view cp932) {
    const std::optional<std::wstring> wide = Cp932ToWide(cp932);
    if (!wide) return std::nullopt;
    // Both ways exactly or not at all: several byte sequences of code page
    // 932 map onto one character (the NEC and IBM duplicates).
    if (WideToCp932(*wide) != cp932) return std::nullopt;
    return win32::Narrow(*wide);
}

std::optional<std::string> Utf8ToCp932(std::string_view utf8) {
    const std::optional<std::wstring> wide = win32::Widen(utf8);
    if (!wide) return std::nullopt;
    return WideToCp932(*wide);
}

}  // namespace vorlane
