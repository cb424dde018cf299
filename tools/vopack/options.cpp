// The command line and all its usage text.
#include "tools/vopack/options.h"

#include <map>
#include <string>
#include <string_view>

#include <CLI/CLI.hpp>

#include "vorlane/version.h"

namespace vorlane::vopack {

namespace {

// Appears at the top of both 'vopack --help' and 'vopack help' with no topic, because both print
// the main app's help.
constexpr char kDescription[] =
    "vopack: create, inspect, extract and edit pack files, and run the raw codecs.\n"
    "Entry names are stored in code page 932 and shown in UTF-8.\n"
    "Exit status: 0 success, 1 the work failed (wholly or for some entries), 2 usage error.\n"
    "'vopack help COMMAND' is 'vopack COMMAND --help'.";

// A function-local static, built on first use, so it is ready before any option is defined. The
// CheckedTransformer below matches these keys without regard to case and also accepts the numbers
// themselves.
const std::map<std::string, int>& PackMethodNames() {
    static const std::map<std::string, int> names = {
        {"stored", kMethodStored}, {"mariel", kMethodMariel}, {"cocotte", kMethodCocotte}, {"inverted", kMethodInverted}};
    return names;
}

// The raw codec names. compress accepts all three. decompress checks its own shorter list, but its
// value is still mapped through this table after parsing.
const std::map<std::string, TRawMethod>& RawMethodNames() {
    static const std::map<std::string, TRawMethod> names = {
        {"mariel", TRawMethod::Mariel}, {"cocotte", TRawMethod::Cocotte}, {"cocotte-le", TRawMethod::CocotteLE}};
    return names;
}

void AddPackMethodOptions(CLI::App& command, TOptions& options) {
    // CheckedTransformer replaces a method name with its number before the value is stored in
    // options.Method, and rejects anything that is neither a listed name nor one of the numbers.
    command
        .add_option("-m,--method", options.Method,
                    "stored, mariel, cocotte or inverted (or 0-3); default cocotte")
        ->transform(CLI::CheckedTransformer(PackMethodNames(), CLI::ignore_case))
        ->option_text("METHOD");
    // A plain flag: options.Always becomes true when it is given and is otherwise left as it was.
    command.add_flag("--always", options.Always,
                     "keep the compressed form even when it is not smaller (otherwise such a file is stored inverted); "
                     "files of a few bytes, whose compressed form passes the twice-their-size a pack holds, "
                     "are stored inverted all the same");
}

// The FILE arguments of create and add, and the folder they are read from.
void AddSourceOptions(CLI::App& command, TOptions& options) {
    // Only the text is stored here; turning it into paths is up to the command.
    command.add_option("-C,--directory", options.Directory, "read relative FILE paths from DIR (default: the current one)")
        ->option_text("DIR");
    command
        .add_option("FILE", options.Files,
                    "files to add, each as an entry named after its base name; a folder adds its regular files "
                    "in name order (subfolders are refused: entry names hold no folders)")
        ->required();
}

// -j of every command that encodes or decodes.
void AddJobsOption(CLI::App& command, TOptions& options, std::string_view what) {
    // PositiveNumber rejects 0 and negative values, so a -j given on the command line is always at
    // least 1.
    command.add_option("-j,--jobs", options.Jobs, std::string(what) + " (default: one per core; 1: no threads)")
        ->option_text("N")
        ->check(CLI::PositiveNumber);
}

// The -j of the commands that work entry by entry.
constexpr std::string_view kEntryJobsHelp = "entries to work on at once, each on a thread of its own (fewer entries than N "
                                   "share the threads out inside them); the pack and the files come out the same for any N";

// Threads and input and output files of the raw codec commands; standard
// input and output when left out.
void AddRawFileOptions(CLI::App& command, TOptions& options) {
    // compress and decompress share these optional positionals; a path left out stays empty, and
    // an empty path means the standard stream (TCodecInput reads standard input then).
    AddJobsOption(command, options, "threads to use");
    command.add_option("IN", options.Input, "input file (default: standard input)");
    command.add_option("OUT", options.Output, "output file, replaced whole on success (default: standard output)");
}

// Pairs each subcommand object with its TCommand, so that one loop after parsing can tell which
// command was given.
struct TCommandTable {
    CLI::App* Command;
    TCommand Id;
};

// `vopack help [COMMAND]`: the text `vopack [COMMAND] --help` prints.
TParseResult HelpOn(const CLI::App& app, const std::string& topic) {
    TParseResult result;
    if (topic.empty()) {
        // Not app.help(): that describes the command parsed, which is help.
        result.Status = TParseStatus::MessageOnly;
        // make_help on the top-level app lists every command, the same text 'vopack --help'
        // prints.
        result.Message = app.get_formatter()->make_help(&app, app.get_name(), CLI::AppFormatMode::Normal);
        return result;
    }
    // An empty filter returns every subcommand. 'help help' is treated as no such command, so only
    // the eleven real commands can be described.
    for (const CLI::App* command : app.get_subcommands({}))
        if (command->get_name() == topic && topic != "help") {
            result.Status = TParseStatus::MessageOnly;
            // Passing the app's name puts "vopack" before the command name in the usage line, as
            // COMMAND --help does.
            result.Message = command->help(app.get_name());
            return result;
        }
    result.Status = TParseStatus::Error;
    // Reported as a usage error, like any other bad argument.
    result.Message = "help: no command \"" + topic + "\"\nRun 'vopack --help' for the list of commands.";
    return result;
}

}  // namespace

TParseResult ParseOptions(std::span<const char* const> args) {
    TParseResult result;
    TOptions& o = result.Options;
    // Kept as text and mapped after parsing, because compress and decompress check it against
    // different lists but store the same TRawMethod.
    std::string rawMethod;
    // copy takes exactly one NAME, so it is read into a string here and placed in o.Names once
    // copy is known to be the command.
    std::string entryName;  // the one NAME of copy
    std::string helpTopic;  // COMMAND of help

    CLI::App app{kDescription, "vopack"};
    // Exactly one command: none, or a second one, is a parse error.
    app.require_subcommand(1);
    // With fallthrough, -q and -V still work after the command name, because options a subcommand
    // does not know are passed up to the main app.
    app.fallthrough();
    // The same command line on every platform: on Windows CLI11 would take
    // "/name" for an option, and an absolute path is such a word.
    app.allow_windows_style_options(false);
    // -q is defined on the main app, so it applies to every command through fallthrough.
    app.add_flag("-q,--quiet", o.Quiet, "no progress bar");
    app.set_version_flag("-V,--version", "vopack " + std::string(kVersion), "print the version and exit");

    auto* create = app.add_subcommand("create", "make a new pack from files (entry names are the files' base names)");
    AddPackMethodOptions(*create, o);
    create->add_option("PACK", o.Pack, "the pack to create (an existing file is replaced only on success)")->required();
    AddSourceOptions(*create, o);
    AddJobsOption(*create, o, kEntryJobsHelp);

    auto* add = app.add_subcommand("add", "append files to an existing pack");
    AddPackMethodOptions(*add, o);
    add->add_option("PACK", o.Pack, "the pack to change")->required();
    AddSourceOptions(*add, o);
    AddJobsOption(*add, o, kEntryJobsHelp);

    auto* list = app.add_subcommand(
        "list",
        "list the entries under a header line: size, stored size, method, CRC, last-write time (local), name; "
        "then a totals line: size, stored size, the stored size as a share of the size, and the number of entries");
    list->add_flag("-a,--all", o.All, "also show deleted entries");
    list->add_flag("--json", o.Json, "one JSON array with an object per table record (deleted ones included)");
    list->add_option("PACK", o.Pack, "the pack")->required();

    auto* extract = app.add_subcommand(
        "extract", "write entries to files with their stored last-write times, after checking all CRCs");
    extract->add_option("-C,--directory", o.Directory, "directory to write into (default: the current one)")
        ->option_text("DIR");
    extract->add_option("PACK", o.Pack, "the pack")->required();
    // NAME is optional here; with none given, o.Names stays empty, which the help text defines as
    // every entry.
    extract->add_option("NAME", o.Names, "entries to extract, by name or pattern (default: all)");
    AddJobsOption(*extract, o, kEntryJobsHelp);

    auto* cat = app.add_subcommand("cat", "write decoded entries to standard output, in the order of the pack");
    cat->add_option("PACK", o.Pack, "the pack")->required();
    cat->add_option("NAME", o.Names, "the entries, by name or pattern")->required();
    AddJobsOption(*cat, o, "threads to decode an entry with");

    auto* verify = app.add_subcommand(
        "verify", "check the pack CRC, every entry's CRC, and that every entry decodes to its full size");
    verify->add_option("PACK", o.Pack, "the pack")->required();
    AddJobsOption(*verify, o, kEntryJobsHelp);

    auto* del = app.add_subcommand("delete", "mark entries as deleted (their space is kept until compact)");
    del->add_option("PACK", o.Pack, "the pack to change")->required();
    del->add_option("NAME", o.Names, "entries to delete")->required();

    auto* copy = app.add_subcommand(
        "copy", "copy an entry in its stored form into another pack (made when it does not exist)");
    copy->add_option("SRCPACK", o.Pack, "the pack to copy from")->required();
    copy->add_option("NAME", entryName, "the entry to copy")->required();
    copy->add_option("DSTPACK", o.Destination, "the pack to copy into")->required();
    // Left out, o.NewName stays empty, which the help text defines as keeping NAME.
    copy->add_option("NEWNAME", o.NewName, "the name in DSTPACK (default: NAME)");

    auto* compact = app.add_subcommand("compact", "rebuild a pack without its deleted entries");
    compact->add_option("PACK", o.Pack, "the pack to rebuild")->required();
    AddJobsOption(*compact, o, kEntryJobsHelp);

    auto* compress = app.add_subcommand("compress", "encode a raw codec stream (no header)");
    // IsMember only checks the name; it is turned into a TRawMethod after parsing, through
    // RawMethodNames.
    compress->add_option("-m,--method", rawMethod, "mariel, cocotte or cocotte-le")
        ->required()
        ->option_text("METHOD REQUIRED")
        ->check(CLI::IsMember(RawMethodNames()));
    compress->add_flag("--print-size", o.PrintSize, "report the encoded size on standard error");
    AddRawFileOptions(*compress, o);

    auto* decompress = app.add_subcommand("decompress", "decode a raw codec stream (no header)");
    // cocotte-le is not accepted here; per the help text, cocotte decodes those streams too.
    decompress->add_option("-m,--method", rawMethod, "mariel or cocotte (cocotte also reads cocotte-le streams)")
        ->required()
        ->option_text("METHOD REQUIRED")
        ->check(CLI::IsMember({"mariel", "cocotte"}));
    // NonNegativeNumber allows a decoded size of 0, an empty output.
    decompress->add_option("-s,--size", o.DecodedSize, "the decoded size in bytes")
        ->required()
        ->option_text("SIZE REQUIRED")
        ->check(CLI::NonNegativeNumber);
    AddRawFileOptions(*decompress, o);

    auto* help = app.add_subcommand("help", "describe a command, as COMMAND --help does");
    help->add_option("COMMAND", helpTopic, "the command (default: all of them)");

    // Lists every subcommand except help, which is answered before this table is used.
    const TCommandTable commands[] = {
        {create, TCommand::Create}, {add, TCommand::Add},         {list, TCommand::List},
        {extract, TCommand::Extract}, {cat, TCommand::Cat},       {verify, TCommand::Verify},
        {del, TCommand::Delete},     {copy, TCommand::Copy},      {compact, TCommand::Compact},
        {compress, TCommand::Compress}, {decompress, TCommand::Decompress},
    };

    try {
        // args starts with the program name, as CLI11 expects of argv.
        app.parse(static_cast<int>(args.size()), args.data());
    } catch (const CLI::CallForHelp&) {
        result.Status = TParseStatus::MessageOnly;
        result.Message = app.help();
        return result;
    } catch (const CLI::CallForVersion& e) {
        result.Status = TParseStatus::MessageOnly;
        result.Message = std::string(e.what()) + "\n";
        return result;
    } catch (const CLI::ParseError& e) {
        result.Status = TParseStatus::Error;
        result.Message = std::string(e.what()) + "\nRun 'vopack --help' or 'vopack COMMAND --help' for more.";
        return result;
    }

    // help returns before the table loop, so o.Command is never set for it and RunCommand is never
    // reached for it.
    if (help->parsed()) return HelpOn(app, helpTopic);
    // Only one command can be parsed, so only one entry matches and the loop needs no break.
    for (const TCommandTable& entry : commands)
        if (entry.Command->parsed()) o.Command = entry.Id;
    // copy keeps its single NAME in o.Names, the same place the other commands use.
    if (copy->parsed()) o.Names = {entryName};
    // rawMethod is set only by compress or decompress, where --method is required. at() always
    // finds the key, because both IsMember lists hold only keys of this map.
    if (!rawMethod.empty()) o.RawMethod = RawMethodNames().at(rawMethod);
    result.Status = TParseStatus::Ok;
    return result;
}

}  // namespace vorlane::vopack
