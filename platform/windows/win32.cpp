/*
 * Converts between the library's UTF-8 and the UTF-16 of the wide Windows calls, joins arguments
 * into a command line that splits back into the same arguments, and turns a system error code into
 * UTF-8 text. Each conversion calls the system converter twice: first with no buffer to learn the
 * length, then to fill a string of exactly that length.
 */
#include "platform/windows/win32.h"

#include "platform/path_text.h"

namespace vorlane::win32 {

// Empty input returns early because the measuring call gives 0 for it, which would read as
// failure; with MB_ERR_INVALID_CHARS, bytes that are not UTF-8 also give 0, hence nullopt.
std::optional<std::wstring> Widen(std::string_view utf8) {
    if (utf8.empty()) return std::wstring();
    const int size = static_cast<int>(utf8.size());
    const int length = ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), size, nullptr, 0);
    if (length <= 0) return std::nullopt;
    std::wstring wide(static_cast<size_t>(length), L'\0');
    ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), size, wide.data(), length);
    return wide;
}

// Works as Widen does in the other direction: WC_ERR_INVALID_CHARS makes an unpaired surrogate
// give 0, and so nullopt.
std::optional<std::string> Narrow(std::wstring_view utf16) {
    if (utf16.empty()) return std::string();
    const int size = static_cast<int>(utf16.size());
    const int length = ::WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, utf16.data(), size, nullptr, 0, nullptr, nullptr);
    if (length <= 0) return std::nullopt;
    std::string narrow(static_cast<size_t>(length), '\0');
    ::WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, utf16.data(), size, narrow.data(), length, nullptr, nullptr);
    return narrow;
}

std::wstring WidePath(std::string_view utf8) {
    if (!IsPathText(utf8)) return {};
    return Widen(utf8).value_or(std::wstring());
}

std::wstring QuoteCommandLine(const std::vector<std::wstring>& arguments) {
    // Quotes only where the parser needs them (an empty argument, a blank or
    // a quote inside), so "C:\Game Dir\Setup.exe" /s reads as a person
    // would write it. Within quotes, backslashes are literal except before a
    // '"', where 2n of them stand for n and 2n+1 for n and a literal '"'.
    std::wstring line;
    for (const std::wstring& argument : arguments) {
        if (!line.empty()) line += L' ';
        if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
            line += argument;
            continue;
        }
        line += L'"';
        size_t backslashes = 0;
        for (const wchar_t c : argument) {
            if (c == L'\\') {
                ++backslashes;
                continue;
            }
            // A '"' takes twice the pending backslashes plus one; any other character takes them
            // as they are, so a\"b becomes "a\\\"b", with three backslashes before the quote.
            line.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
            backslashes = 0;
            line += c;
        }
        line.append(2 * backslashes, L'\\');
        line += L'"';
    }
    return line;
}

std::string SystemMessage(DWORD error) {
    wchar_t* text = nullptr;
    const DWORD length =
        ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                         nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring wide(text ? text : L"", length);
    ::LocalFree(text);
    while (!wide.empty() && (wide.back() == L'\n' || wide.back() == L'\r' || wide.back() == L' ')) wide.pop_back();
    // An empty message, as a failed FormatMessageW leaves, narrows to an empty string; the "error
    // N" text replaces only a message that is not valid UTF-16.
    return Narrow(wide).value_or("error " + std::to_string(error));
}

}  // namespace vorlane::win32
