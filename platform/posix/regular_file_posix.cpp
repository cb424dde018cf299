#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/path_text.h"
#include "platform/regular_file.h"

namespace vorlane {

namespace {

constexpr size_t kReadBlock = 64 * 1024;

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
    // Read to the end rather than trust the size: the file may change under us.
    std::vector<uint8_t> bytes;
    bytes.reserve(static_cast<size_t>(st.st_size));
    for (;;) {
        const size_t have = bytes.size();
        bytes.resize(have + kReadBlock);
        const ssize_t n = ::read(file.Get(), bytes.data() + have, kReadBlock);
        if (n < 0 && errno == EINTR) {
            bytes.resize(have);
            continue;
        }
        if (n < 0) return std::nullopt;
        bytes.resize(have + static_cast<size_t>(n));
        if (bytes.size() > maxSize) return std::nullopt;
        if (n == 0) return bytes;
    }
}

}  // namespace vorlane
