// The registry file: a text file in the registry editor's export format that
// stands in for the user's registry hive on this platform.
//
// ParseRegistryFile turns the whole file into a TRegistryHive: every key it
// names (and every ancestor of those keys) with its values. Key and value
// names are compared without regard to the case of ASCII letters; other
// characters compare exactly. The format itself is tabled at the top of
// registry_parser.cpp.
//
// Safety: the parser reads only inside the bytes it is given, never crashes or
// hangs on any input, and its time and what it builds are linear in the
// input's length (no value holds more bytes than its text spelled out, no key
// more than its path's names). Malformed input throws
// ERegistryFileError naming the line; nothing partial is returned.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/exception.h"

namespace vorlane {

// The data types a reader tells apart.
enum TRegDataType { rdUnknown, rdString, rdExpandString, rdInteger, rdBinary };

struct TRegistryValue {
    TRegDataType DataType = rdUnknown;
    std::string Text;            // rdString, rdExpandString: UTF-8, no terminator
    uint32_t Integer = 0;        // rdInteger
    std::vector<uint8_t> Bytes;  // rdBinary, rdUnknown: the data as written
    bool operator==(const TRegistryValue&) const = default;
};

// Values of one key by folded name; the default value ("@") has the empty name.
using TRegistryValues = std::map<std::string, TRegistryValue>;

// The registry's own limits on key paths: a longer key name or a deeper key
// cannot exist there, so a file that names one is refused.
constexpr size_t kMaxKeyNameLength = 255;  // UTF-16 code units per key name
constexpr size_t kMaxKeyDepth = 512;       // key names in a full path, the root key's included

// Keys as a tree of names, so that storing or finding a key costs time and
// memory in proportion to its path's length, however deep it lies.
class TRegistryHive {
public:
    // The key at a full path such as "HKEY_CURRENT_USER\Software\X", or null.
    const TRegistryValues* FindKey(std::string_view path) const;
    // Creates the key (and its ancestors) if missing; returns its values. Null,
    // and nothing created, when path is not IsValidKeyPath.
    TRegistryValues* AddKey(std::string_view path);

    // True for a path of 1 to kMaxKeyDepth non-empty names of at most
    // kMaxKeyNameLength UTF-16 code units each (path is UTF-8), split by "\".
    static bool IsValidKeyPath(std::string_view path);
    // A name as keys and values are looked up: ASCII letters lowered.
    static std::string FoldName(std::string_view name);

private:
    struct TKey {
        TRegistryValues Values;
        std::map<std::string, std::unique_ptr<TKey>, std::less<>> Subkeys;  // by folded name
    };
    TKey FRoot;  // its subkeys are the root keys
};

// The file is not in the export format; the message names the line.
class ERegistryFileError : public Exception {
public:
    using Exception::Exception;
};

// Parses a whole registry file (UTF-16LE with its BOM, or UTF-8 with or
// without a BOM). Throws ERegistryFileError on malformed input.
TRegistryHive ParseRegistryFile(std::span<const uint8_t> bytes);

}  // namespace vorlane
