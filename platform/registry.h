// TRegistry: reads keys and values of HKEY_CURRENT_USER: on Windows from
// the registry itself, on Linux from a registry file (format:
// registry_parser.cpp); the rest of this note is about that file.
//
// The file is $VORLANE_HKCU when that is set and not empty, else
// ${XDG_CONFIG_HOME:-$HOME/.config}/vorlane/hkcu.reg; with none of them set
// (or XDG_CONFIG_HOME relative, which counts as unset) there is no file. It
// is only ever read, and only when it is a regular file.
#pragma once

#include <string>
#include <string_view>

#include "platform/exception.h"
#include "platform/registry_parser.h"

namespace vorlane {

// A value read as the wrong type.
class ERegistryException : public Exception {
public:
    using Exception::Exception;
};

// The text formats a registry file can be in.
enum class TRegistryFileFormat {
    Export,  // the registry editor's export format (registry_parser.h), the whole registry
    Wine,    // a Wine prefix's user.reg (wine_registry.h): HKEY_CURRENT_USER alone
};

class TRegistry {
public:
    // Reads the file named by RegistryFilePath() when a key is opened.
    TRegistry();
    // Reads fileName instead, in the given format.
    explicit TRegistry(std::string fileName, TRegistryFileFormat format = TRegistryFileFormat::Export);
    TRegistry(const TRegistry&) = delete;
    TRegistry& operator=(const TRegistry&) = delete;

    // Opens a key below HKEY_CURRENT_USER, such as "Software\Maker\Product"
    // (a leading or trailing "\" is ignored); true when it exists. The file is
    // read anew by every call; a file that is missing, not a regular file,
    // larger than 16 MiB or malformed holds no keys. A key is never created: canCreate is taken for
    // callers written against a writable registry and changes nothing, since
    // the file is never written. Never throws for a bad file.
    bool OpenKey(std::string_view key, bool canCreate = false);
    void CloseKey();
    // The open key's path as given to OpenKey; empty when none is open.
    const std::string& GetCurrentPath() const { return FCurrentPath; }

    // True when the open key holds a value of that name (case of ASCII
    // letters ignored; "" is the default value). False when no key is open.
    bool ValueExists(std::string_view name) const;
    // The text of a rdString or rdExpandString value; empty when the value
    // does not exist or no key is open. Throws ERegistryException
    // ("Invalid data type for 'NAME'") for a value of another type.
    std::string ReadString(std::string_view name) const;

private:
    const TRegistryValue* FindValue(std::string_view name) const;

    std::string FFileName;
    TRegistryFileFormat FFormat;
    TRegistryHive FHive;
    const TRegistryValues* FCurrentKey = nullptr;
    std::string FCurrentPath;
};

// Where the HKEY_CURRENT_USER file is, by the rule above; empty for none.
std::string RegistryFilePath();

}  // namespace vorlane
