// The temporary file an addition compresses into.
#include <cstdio>

#include "pack/new_file.h"
#include "pack/vopack.h"
#include "platform/files.h"

namespace vorlane {

namespace {

constexpr int kTempNumbers = 1000;  // VoTmp000 .. VoTmp999

}  // namespace

// The name is composed in a std::string, never cut: a directory too long for
// the platform makes the creation fail, it never lands on another name.
std::optional<TVoPack::TTempFile> TVoPack::MakeTempFile() {
    const std::string dir = TempDirectory();
    for (int n = 0; n < kTempNumbers; ++n) {
        char name[sizeof "VoTmp000.VoPack"];
        std::snprintf(name, sizeof name, "VoTmp%03d.VoPack", n);
        TTempFile temp{dir + name, nullptr};
        TNewFile created = CreateNewFile(temp.Path);
        if (created.Outcome == TNewFileOutcome::NameTaken) continue;
        temp.Stream = std::move(created.Stream);
        return temp;
    }
    return std::nullopt;
}

}  // namespace vorlane
