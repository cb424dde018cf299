#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/process.h"
#include "tests/temp_dir.h"

namespace vorlane {
namespace {

// Reads a FIFO to its end: blocks until the started program has opened it and
// finishes when that program closes it, so no timing is involved.
std::string ReadFifo(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(StartProcess, PassesEachArgumentWholeWithoutAShell) {
    TTempDir dir;
    const std::string folder = dir.Path("game folder with spaces");
    std::filesystem::create_directory(folder);
    const std::string script = folder + "/Setup.exe";
    const std::string fifo = dir.Path("argv.fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::ofstream(script) << "#!/bin/sh\n"
                             "{ echo \"$0\"; for a in \"$@\"; do echo \"<$a>\"; done; } > \"$ARGV_FIFO\"\n";
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    ::setenv("ARGV_FIFO", fifo.c_str(), 1);  // the environment is inherited

    ASSERT_TRUE(StartProcess(script, {"/s", "two words", "$HOME;*"}));
    EXPECT_EQ(ReadFifo(fifo), script + "\n</s>\n<two words>\n<$HOME;*>\n");
    ::unsetenv("ARGV_FIFO");
}

TEST(StartProcess, MissingOrNonExecutableProgramIsFalse) {
    TTempDir dir;
    EXPECT_FALSE(StartProcess(dir.Path("Setup.exe"), {"/s"}));
    std::ofstream(dir.Path("plain")) << "#!/bin/sh\n";
    EXPECT_FALSE(StartProcess(dir.Path("plain"), {}));
    EXPECT_FALSE(StartProcess("sh", {"-c", "true"}));  // no PATH lookup
}

// A program found in PATH gets the arguments whole and the environment with
// the changes made: one variable added, one replaced, the rest inherited.
TEST(StartProgram, LooksUpPathAndChangesTheEnvironment) {
    TTempDir dir;
    const std::string bin = dir.Path("bin");
    std::filesystem::create_directory(bin);
    const std::string fifo = dir.Path("argv.fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::ofstream(bin + "/stand-in") << "#!/bin/sh\n"
                                        "{ printf '<%s>\\n' \"$@\"; "
                                        "printf '%s\\n' \"$ADDED|$REPLACED|$KEPT\"; } > \"$ARGV_FIFO\"\n";
    std::filesystem::permissions(bin + "/stand-in", std::filesystem::perms::owner_all);
    const char* oldPath = std::getenv("PATH");
    const std::string savedPath = oldPath ? oldPath : "";
    ::setenv("PATH", (bin + ":" + savedPath).c_str(), 1);
    ::setenv("ARGV_FIFO", fifo.c_str(), 1);
    ::setenv("REPLACED", "old", 1);
    ::setenv("KEPT", "kept", 1);

    ASSERT_TRUE(StartProgram("stand-in", {"C:\\Game Dir\\Setup.exe", "/s"}, {"ADDED=a b", "REPLACED=new"}));
    EXPECT_EQ(ReadFifo(fifo), "<C:\\Game Dir\\Setup.exe>\n</s>\na b|new|kept\n");
    EXPECT_FALSE(StartProgram("stand-in", {}, {"NO_EQUALS_SIGN"}));
    EXPECT_FALSE(StartProgram("vorlane-no-such-program", {}, {}));
    EXPECT_FALSE(StartProgram(bin + "/missing", {}, {}));

    ::setenv("PATH", savedPath.c_str(), 1);
    for (const char* name : {"ARGV_FIFO", "REPLACED", "KEPT"}) ::unsetenv(name);
}

}  // namespace
}  // namespace vorlane
