// Arbitrary bytes as a pack stream, in every CRC mode: the load succeeds or
// refuses, and a loaded pack answers every query and CRC check within its
// table; a pack that verifies under cmPackAll also loads unverified.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "pack/vopack.h"
#include "platform/application.h"
#include "platform/memory_stream.h"

namespace {

using namespace vorlane;

class TQuietBackend : public TMessageBackend {
public:
    int ShowMessageBox(std::string_view, std::string_view, uint32_t) override { return IDOK; }
};

void Require(bool condition) {
    if (!condition) std::abort();
}

bool LoadAndQuery(const uint8_t* data, size_t size, TCrcMode mode) {
    TMemoryStream stream;
    stream.Write(data, static_cast<int64_t>(size));
    TVoPack pack(nullptr);
    pack.SetCrcMode(mode);
    if (!pack.LoadPackStream(&stream)) {
        Require(!pack.GetPackOpen() && pack.GetFileNum() == 0);
        return false;
    }
    const int32_t count = pack.GetFileNum();
    Require(count >= 0 && static_cast<uint64_t>(count) * 32 <= size);
    for (int32_t i = -1; i <= count; ++i) {
        const std::optional<std::string> name = pack.GetFileName(i);
        Require(name.has_value() == (i >= 0 && i < count));
        pack.GetFileSize(i);
        pack.GetFileComp(i);
        pack.GetFileTime(i);
        pack.VerifyFileCrc(i);
        if (!name) continue;
        Require(name->size() <= static_cast<size_t>(kMaxNameLength));
        const int32_t found = pack.CheckFileName(*name);
        Require(found >= 0 && found <= i);
    }
    Require(pack.EndPack());
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        Application().SetBackend(std::make_unique<TQuietBackend>());
        return true;
    }();
    (void)quiet;
    const bool verified = LoadAndQuery(data, size, cmPackAll);
    const bool unverified = LoadAndQuery(data, size, cmNon);
    Require(!verified || unverified);
    LoadAndQuery(data, size, cmEachFile);
    return 0;
}
