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
// hangs on any input, and what it builds is bounded by the input's length (no
// value holds more bytes than its text spelled out). Malformed input throws
// ERegistryFileError naming the line; nothing partial is returned.
#pragma once

#include <cstdint>
#include <map>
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

class TRegistryHive {
public:
    // The key at a full path such as "HKEY_CURRENT_USER\Software\X", or null.
    const TRegistryValues* FindKey(std::string_view path) const;
    // Creates the key (and its ancestors) if missing; returns its values.
    TRegistryValues& AddKey(std::string_view path);

    // A name as keys and values are looked up: ASCII letters lowered.
    static std::string FoldName(std::string_view name);

private:
    std::map<std::string, TRegistryValues> FKeys;  // by folded full path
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
