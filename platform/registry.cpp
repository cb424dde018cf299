#include "platform/registry.h"

#include <vector>

#include "platform/registry_backend.h"

#include "platform/regular_file.h"
#include "platform/wine_registry.h"

namespace vorlane {

namespace {

constexpr std::string_view kRootKey = "HKEY_CURRENT_USER";
// Far above any real file (a Wine prefix in long use keeps a user.reg of a
// few MB); it bounds what a crafted file can cost: a key per two bytes of
// key path at worst, about 200 bytes of memory each.
constexpr size_t kMaxFileSize = 16 * 1024 * 1024;

std::string_view TrimBackslashes(std::string_view key) {
    while (!key.empty() && key.front() == '\\') key.remove_prefix(1);
    while (!key.empty() && key.back() == '\\') key.remove_suffix(1);
    return key;
}

}  // namespace

std::optional<TRegistryHive> LoadRegistryFile(const std::string& fileName, TRegistryFileFormat format) {
    const std::optional<std::vector<uint8_t>> bytes = ReadRegularFile(fileName, kMaxFileSize);
    if (!bytes) return std::nullopt;
    try {
        return format == TRegistryFileFormat::Wine ? ParseWineRegistry(*bytes, kRootKey) : ParseRegistryFile(*bytes);
    } catch (const ERegistryFileError&) {
        return std::nullopt;
    }
}

TRegistry::TRegistry() : TRegistry(RegistryFilePath()) {}

TRegistry::TRegistry(std::string fileName, TRegistryFileFormat format)
    : FFileName(std::move(fileName)), FFormat(format) {}

bool TRegistry::OpenKey(std::string_view key, bool /*canCreate: the file is never written*/) {
    CloseKey();
    const std::string_view relative = TrimBackslashes(key);
    std::string path(kRootKey);
    if (!relative.empty()) path.append("\\").append(relative);
    // A Wine prefix's user.reg is a file on every platform; otherwise the
    // platform's own HKEY_CURRENT_USER.
    auto hive = FFormat == TRegistryFileFormat::Wine ? LoadRegistryFile(FFileName, FFormat)
                                                     : LoadCurrentUserKey(FFileName, relative, path);
    if (!hive) return false;
    FHive = std::move(*hive);
    FCurrentKey = FHive.FindKey(path);
    if (FCurrentKey) FCurrentPath = key;
    return FCurrentKey != nullptr;
}

void TRegistry::CloseKey() {
    FCurrentKey = nullptr;
    FCurrentPath.clear();
}

const TRegistryValue* TRegistry::FindValue(std::string_view name) const {
    if (!FCurrentKey) return nullptr;
    const auto it = FCurrentKey->find(TRegistryHive::FoldName(name));
    return it == FCurrentKey->end() ? nullptr : &it->second;
}

bool TRegistry::ValueExists(std::string_view name) const { return FindValue(name) != nullptr; }

std::string TRegistry::ReadString(std::string_view name) const {
    const TRegistryValue* value = FindValue(name);
    if (!value) return {};
    if (value->DataType != rdString && value->DataType != rdExpandString)
        throw ERegistryException("Invalid data type for '" + std::string(name) + "'");
    return value->Text;
}

}  // namespace vorlane
