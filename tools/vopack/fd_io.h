// Large-block input and output on file descriptors, for the codec commands
// and for entries written to files.
//
// The codecs pull and push 8 to 64 KiB per callback; these classes turn that
// into reads and writes of 256 KiB, with one copy between the codec's buffers
// and the system. Blocks of that size stay in the second-level cache and
// their pages stay few; 1 MiB blocks made a whole-process decompress of a
// few megabytes a tenth slower.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vorlane::vopack {

constexpr int64_t kIoBlockSize = 256 << 10;

// Why path cannot be read as a file ("No such file or directory", "not a
// regular file"); empty when it is an existing regular file.
std::string RegularFileProblem(const std::string& path);

// A file descriptor closed when the object goes (none when negative).
class TOwnedFd {
public:
    explicit TOwnedFd(int fd = -1) : FFd(fd) {}
    ~TOwnedFd();
    TOwnedFd(const TOwnedFd&) = delete;
    TOwnedFd& operator=(const TOwnedFd&) = delete;
    int Get() const { return FFd; }

private:
    int FFd;
};

// The whole input of one codec run, whose length must be known before the
// codec starts: a regular file is read by kIoBlockSize blocks as the codec asks for
// bytes; standard input or any other kind of file is read whole first.
class TCodecInput {
public:
    // Opens path, or uses standard input when path is empty. Throws
    // TToolError naming the input when it cannot be opened or read, or holds
    // more than maxSize bytes ("holds more than <maxSize> bytes, <limit>"):
    // a pipe is read no further than that.
    TCodecInput(const std::string& path, int64_t maxSize, const std::string& limit);
    TCodecInput(const TCodecInput&) = delete;
    TCodecInput& operator=(const TCodecInput&) = delete;

    // The number of bytes the input holds.
    int64_t Size() const { return FSize; }
    // Exactly count bytes into buffer; false when the input ended early or a
    // read failed (Problem() says which), the bytes that did arrive delivered.
    bool Read(uint8_t* buffer, int64_t count);
    // Empty while every read succeeded.
    const std::string& Problem() const { return FProblem; }

private:
    bool Refill();

    std::string FName;  // for messages
    TOwnedFd FOpened;   // the file opened by path, if any
    int FFd = -1;       // FOpened, or standard input
    bool FStreaming = false;  // a regular file read as the codec asks
    int64_t FSize = 0;
    std::vector<uint8_t> FBuffer;  // the current block, or the whole input
    size_t FPosition = 0;          // next unread byte of FBuffer
    std::string FProblem;
};

// Collects small writes into kIoBlockSize blocks for one file descriptor; larger
// writes go straight through. The owner calls Flush at the end.
class TBlockWriter {
public:
    explicit TBlockWriter(int fd);

    // False once a write failed (then ErrorText says why); later calls do
    // nothing and return false too.
    bool Write(const uint8_t* data, int64_t count);
    bool Flush();
    const std::string& ErrorText() const { return FError; }

private:
    bool WriteThrough(const uint8_t* data, int64_t count);

    int FFd;
    std::unique_ptr<uint8_t[]> FBuffer;
    int64_t FUsed = 0;
    std::string FError;
};

}  // namespace vorlane::vopack
