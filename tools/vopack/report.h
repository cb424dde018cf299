// How vopack tells the user what went wrong: one line on standard error,
// "vopack: " then the parts joined by ": " (pack, entry, what happened).
//
// A failure that stops the whole command is thrown as TToolError and
// reported once by RunCommand; a failure of one entry is reported on the spot
// with ReportError and the command goes on.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/exception.h"

namespace vorlane::vopack {

// "part1: part2: ..." as one message.
std::string JoinMessage(std::initializer_list<std::string_view> parts);

// Writes "vopack: <parts joined>" and a newline to standard error.
void ReportError(std::initializer_list<std::string_view> parts);

// A failure that ends the command; its message is already in English and
// names the pack (and entry) it concerns.
class TToolError : public Exception {
public:
    explicit TToolError(std::initializer_list<std::string_view> parts) : Exception(JoinMessage(parts)) {}
};

// Flushes and closes standard output, once every command is done with it.
// False, after reporting it, when anything written there was lost (a full
// disk, /dev/full, an error on close): printf's buffered lines are only
// known to be written here.
[[nodiscard]] bool FinishStandardOutput();

// The text of the current errno, for messages about system calls.
std::string SystemErrorText();

}  // namespace vorlane::vopack
