/*
 * Implements the three runs that only inspect the carried pack or repair an install folder.
 * ListPayload and CheckPayload each build their own TVoPack and load it through LoadPayload.
 * RecoverInstallDir locks the folder with a TUpdateTransaction and then asks it to recover. Each
 * returns 0 or 1 and writes its reason for 1 to err.
 */
#include "installer/update_commands.h"

#include <iomanip>
#include <ostream>

#include "installer/update_log.h"
#include "installer/update_plan.h"
#include "installer/update_transaction.h"
#include "pack/entry_decode.h"
#include "pack/vopack.h"

namespace vorlane {

namespace {

constexpr int kExitDone = 0;
constexpr int kExitFailed = 1;

// Loads the pack (read-only, under the whole-pack CRC); false after saying why not.
bool LoadPayload(TVoPack& pack, TStream& stream, std::ostream& err) {
    // The CRC mode must be set before LoadPackStream so that loading checks the whole pack.
    pack.SetCrcMode(cmPackAll);
    if (pack.LoadPackStream(&stream)) return true;
    err << "tarvolen-update: the carried pack cannot be loaded (damaged, or not a pack)\n";
    return false;
}

}  // namespace

int ListPayload(TStream& stream, std::ostream& out, std::ostream& err) {
    TVoPack pack(nullptr);
    if (!LoadPayload(pack, stream, err)) return kExitFailed;
    for (int32_t index = 0; index < pack.GetFileNum(); ++index) {
        // An entry without a name, or with an empty one, is not live and is neither listed nor
        // checked.
        const std::string name = pack.GetFileName(index).value_or("");
        if (name.empty()) continue;
        // The name goes last: its width on a terminal is not its byte count.
        out << std::setw(12) << pack.GetFileSize(index) << "  " << LogTime(pack.GetFileTime(index).value_or(0))
            << "  " << ShownName(name) << '\n';
    }
    // Flushing first lets a failed write to out show in the stream's state, which then turns the
    // result into 1.
    out.flush();
    return out ? kExitDone : kExitFailed;
}

int CheckPayload(TStream& stream, std::ostream& out, std::ostream& err) {
    TVoPack pack(nullptr);
    if (!LoadPayload(pack, stream, err)) return kExitFailed;
    bool sound = true;
    int32_t checked = 0;
    for (int32_t index = 0; index < pack.GetFileNum(); ++index) {
        const std::string name = pack.GetFileName(index).value_or("");
        if (name.empty()) continue;
        ++checked;
        // The CRC and read checks come first, and the entry is decoded only when they pass, so
        // each entry yields at most one error line.
        std::string problem = EntryReadProblem(pack, index, name);
        if (problem.empty()) {
            // The sink accepts and drops every decoded chunk, because only whether decoding fails
            // matters here.
            const TDecodeFault fault = DecodeEntry(pack, name, [](const uint8_t*, int64_t) { return true; }, nullptr);
            if (fault != TDecodeFault::None) problem = DecodeFaultText(fault);
        }
        if (!problem.empty()) err << "tarvolen-update: " << ShownName(name) << ": " << problem << '\n';
        // The loop goes on after a fault, so every faulty entry is reported, not only the first.
        sound &= problem.empty();
    }
    if (sound) out << "ok, " << checked << " entries\n";
    out.flush();
    return sound && out ? kExitDone : kExitFailed;
}

int RecoverInstallDir(const std::string& dir, std::ostream& out, std::ostream& err) {
    if (dir.empty()) {
        err << "tarvolen-update: no install folder (INSTDIR or --target)\n";
        return kExitFailed;
    }
    TUpdateTransaction update(dir);
    // Recover needs the folder's lock; without it, Error says why the folder could not be taken.
    if (!update.Locked()) {
        err << "tarvolen-update: " << update.Error() << '\n';
        return kExitFailed;
    }
    switch (update.Recover()) {
    case TUpdateTransaction::TRecovery::Nothing: out << dir << ": no interrupted update\n"; break;
    case TUpdateTransaction::TRecovery::Completed: out << dir << ": the interrupted update was finished\n"; break;
    case TUpdateTransaction::TRecovery::RolledBack: out << dir << ": the interrupted update was undone\n"; break;
    // Failed is the only outcome that returns 1; the other three are reported on out.
    case TUpdateTransaction::TRecovery::Failed:
        err << "tarvolen-update: " << update.Error() << '\n';
        return kExitFailed;
    }
    return kExitDone;
}

}  // namespace vorlane
