// Entry names meet the file system in one place.
//
// Pack entry names are code page 932 byte strings; on the file system they
// are the locale's encoding (UTF-8) on Linux, UTF-16 on Windows (the library
// carries them as UTF-8 there and converts at the wide calls). A name is never trusted as a
// path: every caller that turns a name into a file goes through
// IsSafeEntryName first.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vorlane {

// False for names that could leave the target directory or name something
// else than a plain file in it: empty, "." or "..", or holding "/", "\\" or a
// drive colon ':'. Works on code page 932 bytes and on UTF-8 alike: the
// trail byte of a double-byte character may be 0x5C ("\\") and is then part
// of the character, not a separator.
// On Windows the name must also pass IsWindowsFileName.
bool IsSafeEntryName(std::string_view name, bool codePage932);

// False for names Windows would turn into something else than the file of
// that name: the device names CON, PRN, AUX, NUL, COM1-COM9 and LPT1-LPT9 in
// any case, with or without an extension; the characters < > : " | ? * / and
// backslash, and 0x00-0x1F; a trailing dot or space (Windows drops them). Applies on
// every platform to names that go into a pack, so that every entry can be
// extracted on Windows.
bool IsWindowsFileName(std::string_view name, bool codePage932);

// True where the file system is Windows's: IsSafeEntryName applies its rules.
#ifdef _WIN32
constexpr bool kWindowsFileNames = true;
#else
constexpr bool kWindowsFileNames = false;
#endif

// Code page 932 <-> UTF-8. nullopt when a character cannot be represented on
// the other side exactly (no best-fit substitute is ever taken).
std::optional<std::string> Cp932ToUtf8(std::string_view cp932);
std::optional<std::string> Utf8ToCp932(std::string_view utf8);

// True for a code page 932 double-byte lead byte (0x81-0x9F, 0xE0-0xFC).
constexpr bool IsCp932LeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

}  // namespace vorlane
