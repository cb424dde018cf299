#include <cstdlib>
#include <fstream>
#include <vector>

#include "platform/registry.h"
#include "platform/registry_backend.h"

namespace vorlane {

namespace {

constexpr std::streamoff kMaxFileSize = 16 * 1024 * 1024;

std::string EnvironmentValue(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

}  // namespace

std::optional<TRegistryHive> LoadCurrentUserKey(const std::string& fileName, std::string_view /*relative*/,
                                                const std::string& /*fullPath: the whole file is read*/) {
    std::ifstream in(fileName, std::ios::binary | std::ios::ate);
    if (!in) return std::nullopt;
    const std::streamoff size = in.tellg();
    if (size < 0 || size > kMaxFileSize) return std::nullopt;
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(bytes.data()), size)) return std::nullopt;
    try {
        return ParseRegistryFile(bytes);
    } catch (const ERegistryFileError&) {
        return std::nullopt;
    }
}

std::string RegistryFilePath() {
    if (std::string path = EnvironmentValue("VORLANE_HKCU"); !path.empty()) return path;
    std::string config = EnvironmentValue("XDG_CONFIG_HOME");
    if (config.empty()) config = EnvironmentValue("HOME") + "/.config";
    return config + "/vorlane/hkcu.reg";
}

}  // namespace vorlane
