#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/path_text.h"
#include "platform/regular_file.h"

namespace vorlane {

namespace {

class TOpenFile {
public:
    explicit TOpenFile(int fd) : FFd(fd) {}
    ~TOpenFile() {
        if (FFd >= 0) ::close(FFd);
    }
    TOpenFile(const TOpenFile&) = delete;
    TOpenFile& operator=(const TOpenFile&) = delete;
    int Get() const { return FFd; }

private:
    int FFd;
};

}  // namespace

std::optional<std::vector<uint8_t>> ReadRegularFile(const std::string& name, size_t maxSize) {
    if (!IsPathText(name)) return std::nullopt;
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer.
    // It changes nothing for a regular file, the only kind read on.
    const TOpenFile file(::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat st {};
    if (file.Get() < 0 || ::fstat(file.Get(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    if (static_cast<uint64_t>(st.st_size) > maxSize) return std::nullopt;
    return ReadToEnd(static_cast<size_t>(st.st_size), maxSize, [&file](uint8_t* buffer, size_t room) -> int64_t {
        for (;;) {
            const ssize_t n = ::read(file.Get(), buffer, room);
            if (n >= 0 || errno != EINTR) return n;
        }
    });
}

}  // namespace vorlane
