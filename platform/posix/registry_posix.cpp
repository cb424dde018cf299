#include <cstdlib>

#include "platform/registry.h"

namespace vorlane {

namespace {

std::string EnvironmentValue(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

}  // namespace

std::string RegistryFilePath() {
    if (std::string path = EnvironmentValue("VORLANE_HKCU"); !path.empty()) return path;
    std::string config = EnvironmentValue("XDG_CONFIG_HOME");
    if (config.empty()) config = EnvironmentValue("HOME") + "/.config";
    return config + "/vorlane/hkcu.reg";
}

}  // namespace vorlane
