// Entry names meet the file system in one place.
//
// Pack entry names are code page 932 byte strings; on this system's file
// system they are the locale's encoding (UTF-8). A name is never trusted as a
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
bool IsSafeEntryName(std::string_view name, bool codePage932);

// Code page 932 <-> the locale's encoding (UTF-8). nullopt when a character
// cannot be represented on the other side.
std::optional<std::string> Cp932ToUtf8(std::string_view cp932);
std::optional<std::string> Utf8ToCp932(std::string_view utf8);

// True for a code page 932 double-byte lead byte (0x81-0x9F, 0xE0-0xFC).
constexpr bool IsCp932LeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

}  // namespace vorlane
