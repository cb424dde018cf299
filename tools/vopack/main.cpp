// vopack: parse the command line, then hand it to its command.
#include <cstdio>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/application.h"
#include "platform/console.h"
#include "tools/vopack/commands.h"
#include "tools/vopack/options.h"
#include "tools/vopack/progress_bar.h"
#include "tools/vopack/report.h"

namespace {

int Run(std::span<const char* const> arguments) {
    using namespace vorlane::vopack;
    vorlane::SetUpStandardStreams();
    const TParseResult parsed = ParseOptions(arguments);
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

}  // namespace

#ifdef _WIN32
// File names arrive as UTF-16 and go on as UTF-8, like every name in the
// library.
int wmain(int argc, wchar_t** argv) {
    const std::vector<std::string> arguments = vorlane::Utf8Arguments(argc, argv);
    std::vector<const char*> pointers;
    for (const std::string& argument : arguments) pointers.push_back(argument.c_str());
    return Run(pointers);
}
#else
int main(int argc, char** argv) { return Run(std::span<const char* const>(argv, static_cast<size_t>(argc))); }
#endif
