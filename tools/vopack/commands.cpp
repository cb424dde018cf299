/*
 * Sends the parsed command to its Run function (create and add share RunCreate) and turns any
 * exception escaping a command into a reported error and a failure status. A command value that no
 * case handles yields the usage status.
 */
#include "tools/vopack/commands.h"

#include <exception>
#include <new>

#include "tools/vopack/report.h"

namespace vorlane::vopack {

namespace {

int Dispatch(const TOptions& options) {
    switch (options.Command) {
    case TCommand::Create:
    case TCommand::Add: return RunCreate(options);
    case TCommand::List: return RunList(options);
    case TCommand::Extract: return RunExtract(options);
    case TCommand::Cat: return RunCat(options);
    case TCommand::Verify: return RunVerify(options);
    case TCommand::Delete: return RunDelete(options);
    case TCommand::Copy: return RunCopy(options);
    case TCommand::Compact: return RunCompact(options);
    case TCommand::Compress: return RunCompress(options);
    case TCommand::Decompress: return RunDecompress(options);
    }
    return kExitUsage;
}

}  // namespace

int RunCommand(const TOptions& options) {
    try {
        return Dispatch(options);
    } catch (const std::bad_alloc&) {
        ReportError({"out of memory"});
    } catch (const std::exception& e) {
        ReportError({e.what()});
    }
    // Both catch blocks end up here: the message has already been reported, so only the failure
    // status is left to return.
    return kExitFailure;
}

}  // namespace vorlane::vopack
