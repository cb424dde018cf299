// The command line of vopack: what the user asked for, parsed before any work.
//
//   TParseResult parsed = ParseOptions(args);   // args[0] is the program name
//   switch (parsed.Status) ...                  // ExitCodeOf(parsed.Status)
//
// ParseOptions never touches the file system and never prints: a usage error
// or a help request comes back as Message, which the caller writes (help to
// standard output, errors to standard error). All usage text lives in
// options.cpp.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace vorlane::vopack {

enum class TCommand { Create, Add, List, Extract, Cat, Verify, Delete, Copy, Compact, Compress, Decompress };

// Raw codec streams of compress / decompress. CocotteLE encodes only: its
// stream decodes with Cocotte.
enum class TRawMethod { Mariel, Cocotte, CocotteLE };

// Pack method codes as the format stores them.
constexpr int kMethodStored = 0;
constexpr int kMethodMariel = 1;
constexpr int kMethodCocotte = 2;
constexpr int kMethodInverted = 3;

struct TOptions {
    TCommand Command = TCommand::List;
    bool Quiet = false;  // no progress bar

    // create, add: method requested, and whether compressed output is kept
    // when it is not smaller.
    int Method = kMethodCocotte;
    bool Always = false;

    std::string Pack;                // PACK; SRCPACK of copy
    std::vector<std::string> Files;  // FILE... of create and add (files or folders)
    // NAME... of delete and copy; of extract and cat, names or patterns.
    std::vector<std::string> Names;

    bool Json = false;       // list --json
    bool All = false;        // list -a: deleted entries too
    // -C: the folder extract writes into, or the one relative FILE arguments
    // of create and add are read from.
    std::string Directory = ".";

    std::string Destination;  // DSTPACK of copy
    std::string NewName;      // NEWNAME of copy; empty: the source name

    TRawMethod RawMethod = TRawMethod::Cocotte;
    int32_t DecodedSize = 0;  // decompress -s
    bool PrintSize = false;   // compress --print-size
    std::string Input;        // empty: standard input
    std::string Output;       // empty: standard output
    // -j of compress, decompress (threads of the codec) and of create, add,
    // extract, verify, compact (entries at once): 0 = one per core.
    int Jobs = 0;

    bool operator==(const TOptions&) const = default;
};

// Ok: Options are set, run the command. Error: Message says what is wrong
// with the command line. MessageOnly: Message is help text, nothing to run.
enum class TParseStatus { Ok, Error, MessageOnly };

struct TParseResult {
    TParseStatus Status = TParseStatus::Error;
    TOptions Options;
    std::string Message;
};

[[nodiscard]] TParseResult ParseOptions(std::span<const char* const> args);

// Exit status of the tool.
constexpr int kExitSuccess = 0;  // the work was done
constexpr int kExitFailure = 1;  // the work failed, wholly or for some entries
constexpr int kExitUsage = 2;    // the command line was wrong

// kExitSuccess for Ok and MessageOnly, kExitUsage for Error.
constexpr int ExitCodeOf(TParseStatus status) {
    return status == TParseStatus::Error ? kExitUsage : kExitSuccess;
}

}  // namespace vorlane::vopack
