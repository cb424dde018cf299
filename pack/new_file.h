// Creating a file that must not exist yet, for files made in shared
// directories (the temporary directory): whatever already has the name (a
// file, a directory, a link to anything) is left alone, and a link is never
// followed, so nothing planted under the name is ever opened or overwritten.
#pragma once

#include <memory>
#include <string>

#include "platform/stream.h"

namespace vorlane {

enum class TNewFileOutcome {
    Created,    // Stream is the new, empty file, open for reading and writing
    NameTaken,  // something already has the name; nothing was opened
    Failed,     // the file could not be created (no such directory, no right)
};

struct TNewFile {
    TNewFileOutcome Outcome = TNewFileOutcome::Failed;
    std::unique_ptr<TStream> Stream;  // set exactly when Created
};

// Creates path exclusively, readable and writable by its owner only. Never
// throws.
TNewFile CreateNewFile(const std::string& path);

// Removes the name path (a link itself, never what it points to). Never
// throws; a name that is already gone is no error.
void RemoveFile(const std::string& path);

}  // namespace vorlane
