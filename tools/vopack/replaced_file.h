// Writing a file so that it replaces the old one only when it is complete.
//
// The new content goes to a temporary file in the target's directory (so the
// final rename stays on one file system and is atomic); Commit renames it
// over the target. Until then the target is untouched, and a temporary file
// that is never committed is removed when the object goes. A crash leaves at
// most a ".vopack-XXXXXX" file beside the target, never a half-written target.
#pragma once

#include <string>

namespace vorlane::vopack {

class TReplacedFile {
public:
    // Creates the empty temporary file. Its mode is that of an existing
    // target, else 0666 less the umask. Throws TToolError naming the target.
    explicit TReplacedFile(std::string target);
    // Removes the temporary file unless it was committed.
    ~TReplacedFile();
    TReplacedFile(const TReplacedFile&) = delete;
    TReplacedFile& operator=(const TReplacedFile&) = delete;

    // The open temporary file (read and write), valid until Release or Commit.
    int Fd() const { return FFd; }
    // Closes the descriptor, for a temporary file that is used by name from
    // then on: Windows lets no one open a file denying writes (as a pack is
    // opened) while another descriptor may write it.
    void Release();
    const std::string& TempPath() const { return FTempPath; }
    const std::string& Target() const { return FTarget; }

    // Closes the temporary file (flushing it to the disk first when sync is
    // set, through a new descriptor after Release) and renames it over the
    // target. Throws TToolError naming the target
    // when any step fails; the target is then unchanged.
    void Commit(bool sync);

private:
    std::string FTarget;
    std::string FTempPath;
    int FFd = -1;
    bool FCommitted = false;
};

}  // namespace vorlane::vopack
