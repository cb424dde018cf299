// --list and --check on packs made here: a sound one, one with a damaged
// entry (its pack CRC still right), and one whose pack CRC is wrong.
#include <gtest/gtest.h>

#include <sstream>

#include "installer/update_commands.h"
#include "installer/update_log.h"
#include "platform/application.h"
#include "platform/memory_stream.h"
#include "tests/installer/test_form.h"
#include "tests/installer/test_pack.h"

namespace vorlane {
namespace {
using testing::Bytes;

// The command's exit status and everything it wrote to each output stream.
struct TRun {
    int Status;
    std::string Out, Err;
};

// Copies the pack into a memory stream and rewinds it to 0, so the command starts reading at the
// header.
TRun RunCommand(int (*command)(TStream&, std::ostream&, std::ostream&), const std::vector<uint8_t>& pack) {
    TMemoryStream stream;
    stream.WriteBuffer(pack.data(), static_cast<int64_t>(pack.size()));
    stream.SetPosition(0);
    std::ostringstream out, err;
    const int status = command(stream, out, err);
    return {status, out.str(), err.str()};
}

// Each test swaps in a logging message backend, so any message box lands in Boxes instead of
// showing. The destructor puts the previous backend back.
class PayloadCommands : public ::testing::Test {
protected:
    PayloadCommands() { FPrevious = Application().SetBackend(std::make_unique<testing::TLoggingBackend>(Boxes)); }
    ~PayloadCommands() override { Application().SetBackend(std::move(FPrevious)); }
    testing::TLog Boxes;

private:
    std::unique_ptr<TMessageBackend> FPrevious;
};

constexpr uint64_t kTime = 0x01D5000000000000ULL;

TEST_F(PayloadCommands, ListShowsLiveEntriesWithSizeAndTime) {
    // A live entry, a deleted record (empty name) and an empty entry whose name is stored as code
    // page 932 bytes.
    const TRun run = RunCommand(ListPayload, testing::BuildTestPack({{"Readme.txt", Bytes("read me\n"), kTime},
                                                               {"", Bytes("gone")},
                                                               {"\x82\xCD\x82\xB6\x82\xDF\x82\xC9.txt", {}, kTime}}));
    EXPECT_EQ(run.Status, 0);
    // Each line is the size right-aligned in 12 columns, two spaces, LogTime of the record's time,
    // two spaces and the name. The deleted record is skipped, and the empty entry is still listed
    // with size 0.
    EXPECT_EQ(run.Out, "           8  " + LogTime(kTime) + "  Readme.txt\n" +
                           "           0  " + LogTime(kTime) + "  はじめに.txt\n");
}

TEST_F(PayloadCommands, CheckPassesASoundPackAndNamesWhatIsDamaged) {
    // The pack CRC is computed over this spoiled record, so only the per-entry check can catch it.
    testing::TTestEntry damaged = {"Stages.ini", Bytes("[stage]\n")};
    damaged.SpoilCrc = true;
    struct Case {
        const char* what;
        std::vector<uint8_t> pack;
        int status;
        std::string out, err;
    };
    // The sound pack mixes a plain and an inverted entry. A pass prints only to standard output
    // and returns 0. Each failure prints nothing there, returns 1 and sends one line to the error
    // stream.
    const Case cases[] = {
        {"sound", testing::BuildTestPack({{"Readme.txt", Bytes("read me\n")}, {"Noise.bin", Bytes("xyz"), 0, true}}), 0,
         "ok, 2 entries\n", ""},
        {"a damaged entry", testing::BuildTestPack({{"Readme.txt", Bytes("read me\n")}, damaged}), 1, "",
         "tarvolen-update: Stages.ini: CRC mismatch (or its stored bytes lie outside the pack)\n"},
        {"a damaged pack", testing::BuildTestPack({{"Readme.txt", Bytes("read me\n")}}, true), 1, "",
         "tarvolen-update: the carried pack cannot be loaded (damaged, or not a pack)\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TRun run = RunCommand(CheckPayload, c.pack);
        EXPECT_EQ(run.Status, c.status);
        EXPECT_EQ(run.Out, c.out);
        EXPECT_EQ(run.Err, c.err);
    }
}

}  // namespace
}  // namespace vorlane
