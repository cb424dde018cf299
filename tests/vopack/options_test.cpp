// The command line parsed alone: argv -> status and options.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tools/vopack/options.h"
#include "vorlane/version.h"

namespace vorlane::vopack {
namespace {

// One row of the argument table: the arguments after the program name, the status ParseOptions
// must return, and for Ok rows a lambda that edits default TOptions into the options expected.
// Every row marked Ok needs that lambda, since the loop below calls it.
struct TParseCase {
    std::vector<const char*> Args;  // after the program name
    TParseStatus Status;
    std::function<void(TOptions&)> Expect;  // changes from default options; only for Ok
};

// Puts "vopack" in front as the program name, so each row lists only what follows it, the way argv
// would hold it.
TParseResult Parse(std::vector<const char*> args) {
    args.insert(args.begin(), "vopack");
    return ParseOptions(args);
}

// Joins the arguments with single spaces for SCOPED_TRACE. For example {"copy", "s", "n"} becomes
// "copy s n" and an empty row becomes "".
std::string Joined(const std::vector<const char*>& args) {
    std::string text;
    for (const char* arg : args) text += std::string(text.empty() ? "" : " ") + arg;
    return text;
}

// Each row pairs a command line with its status. For Ok rows the whole TOptions struct is
// compared, so any field the parser sets beyond the lambda's edits makes the row fail.
TEST(VopackOptions, ArgumentTable) {
    using enum TParseStatus;
    const std::vector<TParseCase> cases = {
        {{"create", "p.pak", "a", "b"}, Ok,
         [](TOptions& o) {
             o.Command = TCommand::Create;
             o.Pack = "p.pak";
             o.Files = {"a", "b"};
         }},
        {{"create", "-m", "mariel", "--always", "p", "a"}, Ok,
         [](TOptions& o) {
             o.Command = TCommand::Create;
             // "-m mariel" and "--always" are given between the command and the pack, and both
             // land in the options.
             o.Method = kMethodMariel;
             o.Always = true;
             o.Pack = "p";
             o.Files = {"a"};
         }},
        {{"add", "-m", "3", "p", "a"}, Ok,
         [](TOptions& o) {
             o.Command = TCommand::Add;
             // The numeric code 3 selects the inverted method; the code 4 selects nothing and is
             // refused two rows further on.
             o.Method = kMethodInverted;
             o.Pack = "p";
             o.Files = {"a"};
         }},
        {{"add", "--method", "Stored", "p", "a"}, Ok,
         [](TOptions& o) {
             o.Command = TCommand::Add;
             // The method name is accepted here with a capital letter.
             o.Method = kMethodStored;
             o.Pack = "p";
             o.Files = {"a"};
         }},
        {{"create", "-m", "lz", "p", "a"}, Error, {}},
        {{"create", "-m", "4", "p", "a"}, Error, {}},
        {{"create", "p"}, Error, {}},
        {{"add", "-C", "src", "p", "a", "folder"}, Ok,
         [](TOptions& o) {
             o.Command = TCommand::Add;
             // -C sets Directory, and any number of files may follow the pack; the earlier "create
             // p" row is refused because it names no file.
             o.Directory = "src";
             o.Pack = "p";
             o.Files = {"a", "folder"};
         }},
        {{"list", "--json", "-a", "p"}, Ok,
         [](TOptions& o) {
             o.Command = TCommand::List;
             // --json and -a combine, each setting its own flag; "list" with no pack is refused.
             o.Json = o.All = true;
             o.Pack = "p";
         }},
        {{"list"}, Error, {}},
        {{"extract", "-C", "out", "p", "x", "y"}, Ok,
         [](TOptions& o) {
             o.Command = TCommand::Extract;
             o.Directory = "out";
             o.Pack = "p";
             o.Names = {"x", "y"};
         }},
        {{"extract", "p"}, Ok,
         [](TOptions& o) {
             // With no names after the pack, Names stays empty. "cat" with no name, two rows on,
             // is refused.
             o.Command = TCommand::Extract;
             o.Pack = "p";
         }},
        {{"cat", "p", "x"}, Ok,
         [](TOptions& o) {
             o.Command = TCommand::Cat;
             o.Pack = "p";
             o.Names = {"x"};
         }},
        {{"cat", "p", "x", "*.txt"}, Ok,
         [](TOptions& o) {
             o.Command = TCommand::Cat;
             o.Pack = "p";
             // A pattern such as "*.txt" is kept as written in Names; matching happens later, not
             // during parsing.
             o.Names = {"x", "*.txt"};
         }},
        {{"cat", "p"}, Error, {}},
        {{"-q", "verify", "p"}, Ok,
         [](TOptions& o) {
             o.Command = TCommand::Verify;
             // -q is accepted before the command, and the next row shows it after the command too,
             // with the same result.
             o.Quiet = true;
             o.Pack = "p";
         }},
        {{"verify", "-q", "p"}, Ok,
         [](TOptions& o) {
             o.Command = TCommand::Verify;
             o.Quiet = true;
             o.Pack = "p";
         }},
        {{"delete", "p", "x", "y"}, Ok,
         [](TOptions& o) {
             o.Command = TCommand::Delete;
             o.Pack = "p";
             o.Names = {"x", "y"};
         }},
        {{"delete", "p"}, Error, {}},
        {{"copy", "s", "n", "d"}, Ok,
         [](TOptions& o) {
             o.Command = TCommand::Copy;
             o.Pack = "s";
             o.Names = {"n"};
             // copy takes the source pack, one entry name and a destination, with an optional
             // fourth operand as NewName. Three operands are the least and four the most, as the
             // two rows after the next show.
             o.Destination = "d";
         }},
        {{"copy", "s", "n", "d", "m"}, Ok,
         [](TOptions& o) {
             o.Command = TCommand::Copy;
             o.Pack = "s";
             o.Names = {"n"};
             o.Destination = "d";
             o.NewName = "m";
         }},
        {{"copy", "s", "n"}, Error, {}},
        {{"copy", "s", "n", "d", "m", "extra"}, Error, {}},
        {{"compact", "p"}, Ok,
         [](TOptions& o) {
             o.Command = TCommand::Compact;
             o.Pack = "p";
         }},
        {{"compress", "-m", "cocotte-le"}, Ok,
         [](TOptions& o) {
             o.Command = TCommand::Compress;
             // compress with only a method and no paths parses Ok; a missing -m is refused, and so
             // is "stored", which is no raw method.
             o.RawMethod = TRawMethod::CocotteLE;
         }},
        {{"compress", "-m", "mariel", "--print-size", "in", "out"}, Ok,
         [](TOptions& o) {
             o.Command = TCommand::Compress;
             o.RawMethod = TRawMethod::Mariel;
             o.PrintSize = true;
             o.Input = "in";
             o.Output = "out";
         }},
        {{"compress", "in"}, Error, {}},
        {{"compress", "-m", "stored", "in"}, Error, {}},
        {{"decompress", "-m", "cocotte", "-s", "10", "in"}, Ok,
         [](TOptions& o) {
             o.Command = TCommand::Decompress;
             o.RawMethod = TRawMethod::Cocotte;
             // -s fills DecodedSize. The rows below refuse decompress without -s, and refuse the
             // values -1, 4294967296 and "12x".
             o.DecodedSize = 10;
             o.Input = "in";
         }},
        {{"decompress", "-m", "cocotte", "-s", "10", "-j", "2"}, Ok,
         [](TOptions& o) {
             o.Command = TCommand::Decompress;
             o.RawMethod = TRawMethod::Cocotte;
             o.DecodedSize = 10;
             // -j sets Jobs for decompress here, and for extract and compact below; -j 0 is
             // refused for compress and create.
             o.Jobs = 2;
         }},
        {{"compress", "-m", "cocotte", "-j", "0"}, Error, {}},
        {{"extract", "-j", "3", "p"}, Ok,
         [](TOptions& o) {
             o.Command = TCommand::Extract;
             o.Pack = "p";
             o.Jobs = 3;
         }},
        {{"compact", "--jobs", "1", "p"}, Ok,
         [](TOptions& o) {
             o.Command = TCommand::Compact;
             o.Pack = "p";
             o.Jobs = 1;
         }},
        {{"create", "-j", "0", "p", "f"}, Error, {}},
        {{"decompress", "-m", "cocotte-le", "-s", "3"}, Error, {}},
        {{"decompress", "-m", "mariel"}, Error, {}},
        {{"decompress", "-m", "mariel", "-s", "-1"}, Error, {}},
        {{"decompress", "-m", "mariel", "-s", "4294967296"}, Error, {}},
        {{"decompress", "-m", "mariel", "-s", "12x"}, Error, {}},
        {{}, Error, {}},
        {{"frobnicate", "p"}, Error, {}},
        {{"--help"}, MessageOnly, {}},
        {{"extract", "--help"}, MessageOnly, {}},
        {{"--version"}, MessageOnly, {}},
        {{"help"}, MessageOnly, {}},
        {{"help", "list"}, MessageOnly, {}},
        {{"help", "frobnicate"}, Error, {}},
        {{"help", "help"}, Error, {}},
    };
    // Non-Ok rows only need a non-empty message. Ok rows build the expected options and compare
    // them whole.
    for (const TParseCase& c : cases) {
        SCOPED_TRACE(Joined(c.Args));
        const TParseResult result = Parse(c.Args);
        EXPECT_EQ(result.Status, c.Status) << result.Message;
        if (c.Status != Ok) {
            EXPECT_FALSE(result.Message.empty());
            continue;
        }
        // Starts from default-constructed options, so a row lists only the fields that differ from
        // the defaults.
        TOptions expected;
        c.Expect(expected);
        EXPECT_TRUE(result.Options == expected);
    }
}

// The general help must name all eleven commands. A command's help shows only its own options:
// create's help shows --always but not --print-size, which belongs to compress.
TEST(VopackOptions, HelpDescribesTheCommandAsked) {
    const TParseResult tool = Parse({"--help"});
    for (const char* command : {"create", "add", "list", "extract", "cat", "verify", "delete", "copy", "compact",
                                "compress", "decompress"})
        EXPECT_NE(tool.Message.find(command), std::string::npos) << command;

    const TParseResult create = Parse({"create", "--help"});
    EXPECT_NE(create.Message.find("--always"), std::string::npos);
    EXPECT_EQ(create.Message.find("--print-size"), std::string::npos);
    const TParseResult compress = Parse({"compress", "--help"});
    EXPECT_NE(compress.Message.find("--print-size"), std::string::npos);
}

// "help" and "help <command>" must produce exactly the same text as --help given alone or after
// the command. --version prints the tool name, the library's kVersion and a newline.
TEST(VopackOptions, HelpCommandIsTheHelpOption) {
    EXPECT_EQ(Parse({"help"}).Message, Parse({"--help"}).Message);
    for (const char* command : {"create", "list", "extract", "decompress"})
        EXPECT_EQ(Parse({"help", command}).Message, Parse({command, "--help"}).Message) << command;
    EXPECT_EQ(Parse({"--version"}).Message, "vopack " + std::string(kVersion) + "\n");
}

// Help and version output exit 0 like a normal run; usage errors exit 2.
TEST(VopackOptions, StatusMapsToExitCode) {
    EXPECT_EQ(ExitCodeOf(TParseStatus::Ok), 0);
    EXPECT_EQ(ExitCodeOf(TParseStatus::MessageOnly), 0);
    EXPECT_EQ(ExitCodeOf(TParseStatus::Error), 2);
}

}  // namespace
}  // namespace vorlane::vopack
