// The commands of vopack, one function per command, grouped in one file per
// family: cmd_create.cpp (create, add), cmd_read.cpp (list, extract, cat,
// verify), cmd_edit.cpp (delete, copy, compact), cmd_codec.cpp (compress,
// decompress).
//
// Each takes the parsed options and returns the exit status: kExitSuccess,
// or kExitFailure after reporting on standard error what went wrong. A
// failure that concerns one entry is reported and the command goes on with
// the others; a failure that concerns the pack (or the codec stream) stops
// the command. Files the commands write replace what was there only once
// they are complete.
#pragma once

#include "tools/vopack/options.h"

namespace vorlane::vopack {

// Runs options.Command. Reports any exception that escapes a command
// ("vopack: <message>") as a failure, so no error ends the tool uncleanly.
int RunCommand(const TOptions& options);

int RunCreate(const TOptions& options);  // create and add
int RunList(const TOptions& options);
int RunExtract(const TOptions& options);
int RunCat(const TOptions& options);
int RunVerify(const TOptions& options);
int RunDelete(const TOptions& options);
int RunCopy(const TOptions& options);
int RunCompact(const TOptions& options);
int RunCompress(const TOptions& options);
int RunDecompress(const TOptions& options);

}  // namespace vorlane::vopack
