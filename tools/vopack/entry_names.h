// Entry names between the user and the pack.
//
// A pack stores names as code page 932 bytes, at most 25 of them, split into
// a 21-byte base and a 3-byte extension. The command line and the file system
// use the locale's encoding (UTF-8). Every conversion goes through here, and
// so does every check that a name from a pack may become a file.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vorlane::vopack {

// A converted name, or why the name cannot be used (a phrase that follows the
// name in a message, e.g. "is longer than 25 bytes in code page 932").
struct TNameResult {
    std::optional<std::string> Name;
    std::string Problem;
};

// A name typed to find an entry (extract, cat, delete, copy): its code page
// 932 form. Fails when it cannot be represented there, is empty, or is longer
// than 25 bytes once converted (no entry could have it).
[[nodiscard]] TNameResult LookupName(std::string_view utf8);

// A name for a new entry (a file's base name, copy's NEWNAME): as LookupName,
// and also refused when extraction would refuse it (a path separator, a
// drive colon, "." or "..") or when the pack would not keep it as given (a
// base longer than 21 bytes, an extension longer than 3, a trailing dot), or
// when Windows could not extract it under that name (IsWindowsFileName).
[[nodiscard]] TNameResult NewEntryName(std::string_view utf8);

// An entry's name as a file name in the extraction directory: refused when it
// could leave the directory or name something else than a plain file in it
// ("/", "\", a drive colon, ".", "..", empty), judged on both the code page
// 932 bytes and the converted name, or when it has no UTF-8 form.
[[nodiscard]] TNameResult ExtractionFileName(std::string_view cp932);

// An entry's name for messages and listings on a terminal: its UTF-8 form
// with control characters shown as \xNN; when the name does not convert,
// every byte outside printable ASCII is shown so. Always valid UTF-8.
std::string DisplayName(std::string_view cp932);
// An entry's name for JSON (which escapes what it must): its exact UTF-8
// form, or DisplayName when it has none.
std::string JsonName(std::string_view cp932);

// The last component of a path ("" for a path ending in "/"); on Windows
// '\\' and a drive colon separate too.
std::string BaseName(std::string_view path);

}  // namespace vorlane::vopack
