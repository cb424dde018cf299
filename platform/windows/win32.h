// <windows.h> for the Windows backend files, and the conversions between the
// library's UTF-8 strings and the UTF-16 of the wide calls.
//
// The shared headers name their own message-box flags, button results and
// character sets (MB_OK, IDOK, SHIFTJIS_CHARSET, ...) with the values
// <windows.h> gives them, and TApplication has a member MessageBox: the
// macros of the same names are removed here, so a backend file can include
// the shared headers after this one, and calls the wide functions by their
// own names (MessageBoxW).
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#undef MessageBox
#undef MB_OK
#undef MB_OKCANCEL
#undef MB_YESNO
#undef MB_ICONSTOP
#undef MB_ICONERROR
#undef MB_ICONQUESTION
#undef MB_ICONEXCLAMATION
#undef MB_ICONINFORMATION
#undef IDOK
#undef IDCANCEL
#undef IDYES
#undef IDNO
#undef DEFAULT_CHARSET
#undef SHIFTJIS_CHARSET
#undef HANGEUL_CHARSET
#undef GB2312_CHARSET
#undef CHINESEBIG5_CHARSET

namespace vorlane::win32 {

// UTF-8 -> UTF-16; nullopt for bytes that are not UTF-8.
std::optional<std::wstring> Widen(std::string_view utf8);
// UTF-16 -> UTF-8; nullopt for an unpaired surrogate.
std::optional<std::string> Narrow(std::wstring_view utf16);
// Widen for a path: a name that is not UTF-8, or not path text (a NUL
// inside: platform/path_text.h), becomes "", which every file call refuses,
// so it can never open some other file.
std::wstring WidePath(std::string_view utf8);

// The system's text for an error code (GetLastError), without the line end.
std::string SystemMessage(DWORD error);

// A command line that the C runtime's parser (and CommandLineToArgvW) splits
// back into exactly these arguments: an argument is quoted when it is empty
// or holds a blank or a quote, and inside quotes backslashes are doubled
// where they precede a quote.
std::wstring QuoteCommandLine(const std::vector<std::wstring>& arguments);

}  // namespace vorlane::win32
