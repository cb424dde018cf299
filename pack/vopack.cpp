#include "pack/vopack.h"

#include <exception>

namespace vorlane {

TVoPack::TVoPack(TComponent* owner) : TComponent(owner) {}

TVoPack::~TVoPack() {
    // The handler usually belongs to the owner, which is already partly torn
    // down when it destroys its components: the last write-back reports
    // nothing.
    FOnProgress = nullptr;
    EndPack();
}

void TVoPack::SetReadOnly(bool readOnly) {
    if (!GetPackOpen()) FReadOnly = readOnly;
}

void TVoPack::ReportProgress(int32_t percent) {
    if (!FOnProgress) return;
    FProgress = percent;
    FOnProgress(this);
}

bool TVoPack::StreamRead(TStream& stream, void* buffer, int64_t count, int64_t& transferred) {
    try {
        transferred = stream.Read(buffer, count);
    } catch (const std::exception&) {
        transferred = 0;
    }
    return transferred == count;
}

bool TVoPack::StreamWrite(TStream& stream, const void* buffer, int64_t count, int64_t& transferred) {
    try {
        transferred = stream.Write(buffer, count);
    } catch (const std::exception&) {
        transferred = 0;
    }
    return transferred == count;
}

void Register() { RegisterComponents("Vorlane", {"TVoPack"}); }

}  // namespace vorlane
