#include <cstdlib>

#include "platform/registry.h"
#include "platform/registry_backend.h"

namespace vorlane {

namespace {

std::string EnvironmentValue(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

}  // namespace

// HKEY_CURRENT_USER is the registry file, read whole.
std::optional<TRegistryHive> LoadCurrentUserKey(const std::string& fileName, std::string_view /*relative*/,
                                                const std::string& /*fullPath: the whole file is read*/) {
    return LoadRegistryFile(fileName, TRegistryFileFormat::Export);
}

std::string RegistryFilePath() {
    if (std::string path = EnvironmentValue("VORLANE_HKCU"); !path.empty()) return path;
    std::string config = EnvironmentValue("XDG_CONFIG_HOME");
    // A relative XDG_CONFIG_HOME is to be ignored, as if unset.
    if (!config.starts_with('/')) config.clear();
    if (config.empty()) {
        // Without HOME there is no user folder: "" + "/.config" would be a
        // folder at the root, shared by every user.
        const std::string home = EnvironmentValue("HOME");
        if (home.empty()) return {};
        config = home + "/.config";
    }
    return config + "/vorlane/hkcu.reg";
}

}  // namespace vorlane
