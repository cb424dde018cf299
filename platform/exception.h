// The general exception class of the platform layer.
//
// Everything the library and the programs throw derives from Exception. The
// message is UTF-8; higher-level operations carry their Japanese texts here and
// the application object's ShowException displays them.
#pragma once

#include <exception>
#include <string>
#include <utility>

namespace vorlane {

class Exception : public std::exception {
public:
    explicit Exception(std::string message) : FMessage(std::move(message)) {}

    const std::string& Message() const noexcept { return FMessage; }
    const char* what() const noexcept override { return FMessage.c_str(); }

private:
    std::string FMessage;
};

// Raised by the stream classes: a read or write that could not move the
// requested number of bytes, a file that cannot be opened.
class EStreamError : public Exception {
public:
    using Exception::Exception;
};

}  // namespace vorlane
