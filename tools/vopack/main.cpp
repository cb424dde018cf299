// vopack: parse the command line, then hand it to its command.
#include <cstdio>
#include <memory>
#include <span>

#include "platform/application.h"
#include "tools/vopack/commands.h"
#include "tools/vopack/options.h"
#include "tools/vopack/progress_bar.h"
#include "tools/vopack/report.h"

int main(int argc, char** argv) {
    using namespace vorlane::vopack;
    const TParseResult parsed = ParseOptions(std::span<const char* const>(argv, static_cast<size_t>(argc)));
    int status = ExitCodeOf(parsed.Status);
    switch (parsed.Status) {
    case TParseStatus::MessageOnly:
        std::fputs(parsed.Message.c_str(), stdout);
        break;
    case TParseStatus::Error:
        std::fprintf(stderr, "vopack: %s\n", parsed.Message.c_str());
        break;
    case TParseStatus::Ok:
        // The library's own messages (CRC box, AddFile failures) go to
        // standard error under the tool's name.
        vorlane::Application().SetTitle("vopack");
        vorlane::Application().SetBackend(std::make_unique<TToolMessageBackend>());
        status = RunCommand(parsed.Options);
        break;
    }
    // Output that never arrived is a failure, whatever the command thought.
    if (!FinishStandardOutput() && status == kExitSuccess) status = kExitFailure;
    return status;
}
