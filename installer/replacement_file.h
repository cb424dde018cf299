// A file written beside its final name and moved there only when complete, so
// that a failed write never damages the file it was to replace.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/file_stream.h"

namespace vorlane {

class TReplacementFile {
public:
    // Creates a new, empty temporary file in the directory of path (a hidden
    // name that no other file has). IsOpen() tells whether that worked.
    explicit TReplacementFile(std::string path);
    // Removes the temporary file unless Commit succeeded.
    ~TReplacementFile();
    TReplacementFile(const TReplacementFile&) = delete;
    TReplacementFile& operator=(const TReplacementFile&) = delete;

    bool IsOpen() const { return FStream != nullptr; }
    // The temporary file, for writing; requires IsOpen().
    TStream& Stream();
    // Gives the written file the last-write time fileTime (FILETIME), forces
    // it to disk and renames it to path, replacing a file of that name. False
    // when a step fails: the temporary file is then removed and a file that
    // was at path is left as it was.
    bool Commit(uint64_t fileTime);

private:
    std::string FPath;
    std::string FTempPath;
    std::unique_ptr<TFileStream> FStream;
    bool FCommitted = false;
};

}  // namespace vorlane
