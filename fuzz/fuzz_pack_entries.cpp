// Loads arbitrary bytes as a pack under every CRC mode and opens every entry,
// decoded and stored, seeks in it, reads it through and makes a whole-entry
// stream of it. Must never crash; a handle delivers exactly its read limit,
// a memory copy holds exactly Size bytes, a whole-entry stream too.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "pack/vopack.h"
#include "platform/memory_stream.h"
#include "platform/message_recorder.h"

namespace {

using namespace vorlane;

void Check(bool condition) {
    if (!condition) std::abort();
}

// Seeks to a few places, then reads from the start in growing chunks; the
// bytes delivered must be the read limit exactly.
void ReadThrough(TVoPack& pack, VoFILE* handle) {
    const int32_t limit = ReadLimit(*handle);
    Check(!handle->Memory || handle->Memory->GetSize() == handle->Size);
    int32_t pos = -1;
    uint8_t buffer[4096];
    for (const int origin : {2, 0, 1}) {
        Check(pack.Vofseek(handle, -limit / 2, origin));
        Check(pack.Vofgetpos(handle, &pos) && pos >= 0 && pos <= limit);
        const size_t items = pack.Vofread(buffer, 3, 100, handle);
        Check(items * 3 <= static_cast<size_t>(limit - pos));
    }
    Check(pack.Vofseek(handle, 0, 0));
    int64_t total = 0;
    for (size_t chunk = 1;; chunk = std::min(chunk * 2 + 1, sizeof buffer)) {
        const size_t items = pack.Vofread(buffer, chunk, 1, handle);
        if (items == 0) {
            // Whole items only: what is left is shorter than one chunk.
            const size_t rest = pack.Vofread(buffer, 1, sizeof buffer, handle);
            total += static_cast<int64_t>(rest);
            if (rest == 0) break;
            continue;
        }
        total += static_cast<int64_t>(chunk);
    }
    Check(total == limit);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static TScopedMessageRecorder* const messages = new TScopedMessageRecorder;  // CRC boxes
    for (const TCrcMode mode : {cmNon, cmPackAll, cmEachFile}) {
        (*messages)->Messages.clear();
        TMemoryStream stream;
        stream.Write(data, static_cast<int64_t>(size));
        TVoPack pack(nullptr);
        pack.SetCrcMode(mode);
        if (!pack.LoadPackStream(&stream)) continue;
        for (int32_t index = 0; index < pack.GetFileNum(); ++index) {
            const std::optional<std::string> name = pack.GetFileName(index);
            Check(name.has_value());
            for (const bool decode : {true, false}) {
                VoFILE* const handle = pack.VofopenComp(*name, decode);
                if (!handle) continue;
                ReadThrough(pack, handle);
                Check(pack.Vofclose(handle));
            }
            const std::unique_ptr<TMemoryStream> whole = pack.VoMakeStream(*name);
            Check(!whole || (whole->GetSize() == pack.GetFileSize(pack.CheckFileName(*name)) &&
                             whole->GetPosition() == 0));
        }
    }
    return 0;
}
