/*
 * Wraps POSIX file descriptors for the codec commands. TCodecInput learns the input's size before
 * the codec starts. For a regular file it uses fstat and then streams the file in blocks through
 * Refill. For a pipe it reads everything into FBuffer. In both cases Read serves exact byte
 * counts. TBlockWriter batches small writes in one kIoBlockSize buffer and hands large ones
 * straight to write. It keeps the first error, so later calls fail at once. ReadFully and
 * WriteThrough retry on EINTR and on short transfers.
 */
#include "tools/vopack/fd_io.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tools/vopack/report.h"

namespace vorlane::vopack {

namespace {

// Reads up to count bytes, retrying short reads; the number read, or -1.
int64_t ReadFully(int fd, uint8_t* buffer, int64_t count) {
    int64_t done = 0;
    while (done < count) {
        const ssize_t n = ::read(fd, buffer + done, static_cast<size_t>(count - done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return -1;
        // End of file: the short count tells the caller that the input ran out.
        if (n == 0) break;
        done += n;
    }
    return done;
}

}  // namespace

std::string RegularFileProblem(const std::string& path) {
    struct stat st {};
    // stat follows symbolic links, so a link to a regular file counts as one.
    if (::stat(path.c_str(), &st) != 0) return SystemErrorText();
    if (!S_ISREG(st.st_mode)) return "not a regular file";
    return {};
}

TOwnedFd::~TOwnedFd() {
    if (FFd >= 0) ::close(FFd);
}

// Members are initialised in declaration order, so FOpened is opened before FFd reads it through
// Get().
TCodecInput::TCodecInput(const std::string& path, int64_t maxSize, const std::string& limit)
    : FName(path.empty() ? "standard input" : path),
      FOpened(path.empty() ? -1 : ::open(path.c_str(), O_RDONLY | O_CLOEXEC)),
      FFd(path.empty() ? STDIN_FILENO : FOpened.Get()) {
    if (FFd < 0) throw TToolError({FName, "cannot open", SystemErrorText()});
    const std::string tooLarge = "holds more than " + std::to_string(maxSize) + " bytes, " + limit;
    struct stat st {};
    // If fstat fails, the input is not reported as an error; it falls through to being read whole.
    if (::fstat(FFd, &st) == 0 && S_ISREG(st.st_mode)) {
        if (st.st_size > maxSize) throw TToolError({FName, tooLarge});
        FStreaming = true;
        FSize = st.st_size;
        return;
    }
    // A pipe or terminal: its length is known only once it is read whole.
    int64_t used = 0;
    for (;;) {
        if (static_cast<int64_t>(FBuffer.size()) == used)
            FBuffer.resize(std::max<size_t>(kIoBlockSize, FBuffer.size() * 2));
        // Reading at most maxSize + 1 bytes is enough to detect an oversized pipe without draining
        // it: with maxSize 10, an 11th byte raises the error.
        const int64_t room = std::min<int64_t>(static_cast<int64_t>(FBuffer.size()) - used, maxSize + 1 - used);
        const int64_t n = ReadFully(FFd, FBuffer.data() + used, room);
        if (n < 0) throw TToolError({FName, "cannot read", SystemErrorText()});
        used += n;
        if (used > maxSize) throw TToolError({FName, tooLarge});
        // A short read means end of file. A full read may leave more to read, so the buffer grows
        // by doubling from kIoBlockSize and reading goes on.
        if (n < room) break;
    }
    FBuffer.resize(static_cast<size_t>(used));
    FSize = used;
}

bool TCodecInput::Refill() {
    if (!FStreaming) return false;
    // No bigger than the file: a small input then costs no block of zeroing
    // and page faults.
    const int64_t block = std::clamp<int64_t>(FSize, 1, kIoBlockSize);
    FBuffer.resize(static_cast<size_t>(block));
    const int64_t n = ReadFully(FFd, FBuffer.data(), block);
    if (n < 0) {
        FProblem = JoinMessage({FName, "cannot read", SystemErrorText()});
        return false;
    }
    FBuffer.resize(static_cast<size_t>(n));
    FPosition = 0;
    return n > 0;
}

bool TCodecInput::Read(uint8_t* buffer, int64_t count) {
    while (count > 0) {
        if (FPosition == FBuffer.size() && !Refill()) {
            // Refill leaves FProblem empty when the file simply ended, so this message covers a
            // file shorter than the size fstat gave.
            if (FProblem.empty()) FProblem = JoinMessage({FName, "ended early (changed while being read?)"});
            return false;
        }
        const int64_t n = std::min<int64_t>(count, static_cast<int64_t>(FBuffer.size() - FPosition));
        std::memcpy(buffer, FBuffer.data() + FPosition, static_cast<size_t>(n));
        FPosition += static_cast<size_t>(n);
        buffer += n;
        count -= n;
    }
    return true;
}

TBlockWriter::TBlockWriter(int fd) : FFd(fd), FBuffer(new uint8_t[kIoBlockSize]) {}

bool TBlockWriter::Write(const uint8_t* data, int64_t count) {
    if (!FError.empty()) return false;
    // An empty entry comes as (null, 0): memcpy must not see a null pointer,
    // even for no bytes.
    if (count == 0) return true;
    // Flushing first keeps the bytes in order: buffered data always goes out before the new write.
    if (FUsed + count > kIoBlockSize && !Flush()) return false;
    if (count >= kIoBlockSize) return WriteThrough(data, count);
    std::memcpy(FBuffer.get() + FUsed, data, static_cast<size_t>(count));
    FUsed += count;
    return true;
}

bool TBlockWriter::Flush() {
    if (!FError.empty()) return false;
    const int64_t used = FUsed;
    FUsed = 0;
    return WriteThrough(FBuffer.get(), used);
}

bool TBlockWriter::WriteThrough(const uint8_t* data, int64_t count) {
    while (count > 0) {
        const ssize_t n = ::write(FFd, data, static_cast<size_t>(count));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            FError = n < 0 ? SystemErrorText() : "nothing written";
            return false;
        }
        data += n;
        count -= n;
    }
    return true;
}

}  // namespace vorlane::vopack
