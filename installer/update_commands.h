// The runs that install nothing: --list, --check and --recover. Each prints
// its findings (standard output for what was asked, standard error for
// failures) and returns the exit status.
#pragma once

#include <iosfwd>
#include <string>

#include "platform/stream.h"

namespace vorlane {

// The live entries of the pack in stream, one line each: size in bytes,
// last-write time, name. 0, or 1 when the pack cannot be loaded.
int ListPayload(TStream& stream, std::ostream& out, std::ostream& err);

// Loads the pack in stream under its whole-pack CRC and decodes every live
// entry after checking its CRC. 0 when all is sound, else 1 after a line per
// fault.
int CheckPayload(TStream& stream, std::ostream& out, std::ostream& err);

// Finishes or undoes an interrupted update of dir (ending in "/"). 0 when
// there was nothing to do or it was done, 1 when the folder is busy, missing
// or its journal was refused.
int RecoverInstallDir(const std::string& dir, std::ostream& out, std::ostream& err);

}  // namespace vorlane
