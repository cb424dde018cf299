/*
 * Converts entry names between UTF-8 and code page 932 and checks them. Lookup names only need to
 * convert and fit. New names must also pass extraction, Windows naming and the pack's own storage
 * unchanged. Names read from a pack must be plain file names in both encodings. DisplayName and
 * JsonName turn stored bytes into printable text whatever those bytes hold.
 */
#include "tools/vopack/entry_names.h"

#include <cstdio>

#include "pack/pack_format.h"
#include "platform/entry_name.h"

namespace vorlane::vopack {

namespace {

TNameResult Refused(std::string problem) { return {std::nullopt, std::move(problem)}; }

// The name as the pack reads it back after storing it.
std::string StoredForm(std::string_view cp932) {
    // Round-trips the name through a table record, so any reshaping that MakeFTName does shows up
    // as a difference from the input.
    TVoFileTable3 record;
    MakeFTName(record, cp932);
    return ComposeFTName(record);
}

}  // namespace

TNameResult LookupName(std::string_view utf8) {
    if (utf8.empty()) return Refused("is empty");
    std::optional<std::string> cp932 = Utf8ToCp932(utf8);
    if (!cp932) return Refused("cannot be represented in code page 932");
    // The length is checked on the converted bytes, because a character's UTF-8 and code page 932
    // forms can differ in length.
    if (cp932->size() > static_cast<size_t>(kMaxNameLength))
        return Refused("is longer than " + std::to_string(kMaxNameLength) + " bytes in code page 932");
    return {std::move(cp932), {}};
}

TNameResult NewEntryName(std::string_view utf8) {
    TNameResult result = LookupName(utf8);
    if (!result.Name) return result;
    // Both encodings are checked, because a byte that separates paths in one need not stand alone
    // in the other.
    if (!IsSafeEntryName(*result.Name, true) || !IsSafeEntryName(utf8, false))
        return Refused("is not a plain file name");
    if (!IsWindowsFileName(*result.Name, true))
        return Refused("could not be extracted on Windows (a device name such as CON, one of < > : \" | ? *, "
                       "a control character, or a trailing dot or space)");
    const std::string stored = StoredForm(*result.Name);
    // Example: a base of 22 bytes before the dot comes back different, so the name is refused
    // rather than stored under another name.
    if (stored != *result.Name)
        return Refused("would be stored as \"" + DisplayName(stored) +
                       "\" (a pack keeps at most 21 bytes before the last dot and 3 after it)");
    return result;
}

TNameResult ExtractionFileName(std::string_view cp932) {
    if (!IsSafeEntryName(cp932, true)) return Refused("is not a plain file name, not written");
    std::optional<std::string> utf8 = Cp932ToUtf8(cp932);
    if (!utf8) return Refused("has no UTF-8 form, not written");
    if (!IsSafeEntryName(*utf8, false)) return Refused("is not a plain file name, not written");
    return {std::move(utf8), {}};
}

std::string DisplayName(std::string_view cp932) {
    const std::optional<std::string> utf8 = Cp932ToUtf8(cp932);
    const std::string_view text = utf8 ? std::string_view(*utf8) : cp932;
    std::string shown;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // Bytes at or above 0x80 pass as they are in a valid UTF-8 form; without one they are
        // escaped, which keeps the result valid UTF-8.
        if (byte < 0x20 || byte == 0x7F || (!utf8 && byte >= 0x80)) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
            shown += escaped;
        } else {
            shown += c;
        }
    }
    return shown;
}

std::string JsonName(std::string_view cp932) {
    std::optional<std::string> utf8 = Cp932ToUtf8(cp932);
    return utf8 ? std::move(*utf8) : DisplayName(cp932);
}

std::string BaseName(std::string_view path) {
    // On Windows '\\' and a drive colon ("C:name") end a directory part too.
    const size_t slash = path.find_last_of(kWindowsFileNames ? "/\\:" : "/");
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

}  // namespace vorlane::vopack
