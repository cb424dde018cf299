// The pack's current entry: one whole decoded entry held by the pack itself.
#include "pack/vopack.h"

namespace vorlane {

bool TVoPack::OpenFile(const std::string& name) {
    FFileStream.reset();
    FFileName = name;
    if (name.empty()) return true;
    FFileStream = VoMakeStream(name);
    if (!FFileStream) FFileName.clear();
    return FFileStream != nullptr;
}

void TVoPack::CloseFile() {
    FFileStream.reset();
    FFileName.clear();
}

void TVoPack::SetFileName(const std::string& name) { OpenFile(name); }

}  // namespace vorlane
