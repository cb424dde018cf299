#include "installer/main_form.h"

#include <cstdio>
#include <iostream>

#include "codecs/codec.h"
#include "installer/entry_staging.h"
#include "installer/install_target.h"
#include "installer/main_form_description.h"
#include "installer/update_plan.h"
#include "installer/update_transaction.h"
#include "pack/reader_packs.h"
#include "platform/application.h"
#include "platform/ordered_jobs.h"
#include "platform/process.h"
#include "platform/registry.h"
#include "platform/resource.h"

namespace vorlane {

TMainForm* MainForm = nullptr;

namespace {

std::string Hex16(uint16_t value) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%04X", value);
    return text;
}

// "crc 0x1A2B, 4 entries": the pack CRC stored at the end of the payload.
std::string PayloadSummary(TStream& stream, int32_t entries) {
    uint8_t crc[2] = {0, 0};
    int64_t transferred = 0;
    stream.Seek(-2, soEnd);
    TVoPack::StreamRead(stream, crc, 2, transferred);
    return "crc " + Hex16(static_cast<uint16_t>(crc[0] | crc[1] << 8)) + ", " + std::to_string(entries) + " entries";
}

}  // namespace

TMainForm::TMainForm(TComponent* owner, TFormView& view) : TComponent(owner), AddPack(new TVoPack(this)), FView(view) {
    SetName(std::string(MainFormDescription().Name));
    AddPack->SetName("AddPack");
    AddPack->SetCrcMode(cmPackAll);
}

TMainForm::~TMainForm() {
    // The pack goes first, while the stream lent to it is still alive.
    delete AddPack;
}

void TMainForm::Run() {
    FView.Run([this](std::string_view handler) {
        if (handler == kYesBitBtnClick) YesBitBtnClick(this);
        if (handler == kNoBitBtnClick) NoBitBtnClick(this);
    });
}

void TMainForm::YesBitBtnClick(TComponent*) {
    const TCursor saved = FView.GetCursor();
    FView.SetCursor(crHourGlass);
    const std::string dir = GetInstallDir();
    const bool extracted = ExtractPack(dir, kPackResourceName);
    FView.SetCursor(saved);
    FUpdateFailed = !extracted;
    if (extracted) {
        const std::string setup = dir + std::string(kSetupProgram);
        // The update stands either way: a setup that cannot start is told, not failed.
        if (!Settings.NoSetup && !StartSetup(setup, {std::string(kSetupSwitch)}))
            TellCause(setup + ": the setup program could not be started");
    } else {
        Application().MessageBox("アップデートに失敗しました。", "Update", MB_OK | MB_ICONEXCLAMATION);
    }
    if (Settings.Log) Settings.Log->Line(extracted ? "result done, exit 0" : "result failed, exit 1");
    FView.Close();
}

void TMainForm::NoBitBtnClick(TComponent*) {
    if (Settings.Log) Settings.Log->Line("result declined, exit 0");
    FView.Close();
}

std::string TMainForm::GetInstallDir() {
    std::string dir = Settings.Target;
    if (dir.empty()) {
        if (std::optional<std::string> inPrefix = WinePrefixInstallDir()) return *inPrefix;
        TRegistry registry;
        if (registry.OpenKey(kRegistryKey, false)) {
            try {
                dir = registry.ReadString(kInstallDirValue);
            } catch (const Exception&) {
                dir.clear();
            }
        }
    }
    // The text is UTF-8, whose trail bytes are never ASCII: comparing the last
    // byte compares the last whole character.
    if (!dir.empty() && dir.back() != kPathDelimiter) dir += kPathDelimiter;
    return dir;
}

void TMainForm::TellCause(const std::string& cause) {
    std::ostream& out = Settings.Diagnostics ? *Settings.Diagnostics : std::cerr;
    out << "tarvolen-update: " << cause << std::endl;
    if (Settings.Log) Settings.Log->Line("cause " + cause);
}

void TMainForm::SetBar(int percent) {
    if (percent == FBarPosition) return;
    FBarPosition = percent;
    FView.SetPosition(kPackProgressBar, percent);
}

bool TMainForm::ExtractPack(const std::string& dir, std::string_view resourceName) {
    FBarPosition = -1;
    SetBar(0);
    try {
        if (!IsUsableInstallDir(dir)) throw Exception("インストール先が見つかりません。");
        if (Settings.Log) Settings.Log->Line("install folder " + dir);
        // The folder is locked and an interrupted update settled before the
        // payload is opened: a payload that then fails leaves a sound game.
        TUpdateTransaction update(dir);
        if (!update.Locked()) {
            TellCause(update.Error());
            return false;
        }
        if (update.Recover() == TUpdateTransaction::TRecovery::Failed) {
            TellCause(update.Error());
            return false;
        }
        std::unique_ptr<TStream> stream = OpenResourceStream(resourceName);
        if (!stream) throw Exception("リソースが開けません。");
        if (!AddPack->LoadPackStream(stream.get())) throw Exception("解凍パックリソースが開けません。");
        FPackStream = std::move(stream);
        if (Settings.Log) Settings.Log->Line("payload " + PayloadSummary(*FPackStream, AddPack->GetFileNum()));
        const TUpdatePlan plan = PlanUpdate(*AddPack);
        if (!plan.Problem.empty()) {
            TellCause(plan.Problem + "; nothing was written");
            return false;
        }
        FBytesDone = 0;
        FBytesTotal = plan.TotalSize;
        if (!StageEntries(update, plan, resourceName)) return false;
        if (!update.Commit()) {
            TellCause(update.Error());
            return false;
        }
        SetBar(100);
        return true;
    } catch (const std::exception& e) {
        if (AddPack->GetPackOpen()) AddPack->EndPack();
        Application().ShowException(e);
        return false;
    }
}

// Entries are decoded -j at a time, each worker on its own load of the
// payload (a pack is one thread's at a time), and handed to the update in
// plan order here, which also logs them and stops at the first failure, as
// staging one after the other does. -j 1 decodes each entry right here
// through AddPack, moving the bar as its bytes come.
bool TMainForm::StageEntries(TUpdateTransaction& update, const TUpdatePlan& plan, std::string_view resourceName) {
    TThreadPool pool(PoolThreadsForJobs(Settings.Jobs));
    const bool threaded = pool.Threads() > 0;
    TReaderPacks packs(*AddPack, threaded ? TReaderPacks::TStreamOpener([this, resourceName] {
        return OpenResourceStream(resourceName);
    })
                                          : TReaderPacks::TStreamOpener());
    const int codecThreads = ItemThreads(pool, plan.Entries.size());
    const auto barByBytes = [this](int64_t count) {
        FBytesDone += count;
        SetBar(CodecProgress(FBytesDone, FBytesTotal));
    };
    return RunOrdered<TStagedEntry>(
        pool, plan.Entries.size(),
        [&](size_t index) {
            const TReaderPacks::TLease lease = packs.Borrow();
            return StageEntryFile(lease.Pack(), update, plan.Entries[index],
                                  threaded ? std::function<void(int64_t)>() : barByBytes, codecThreads);
        },
        [&](size_t index, TStagedEntry& staged) {
            const TPlannedEntry& entry = plan.Entries[index];
            if (threaded) barByBytes(entry.Size);
            if (staged.File) update.Staged(std::move(staged.File));
            if (Settings.Log)
                Settings.Log->Line("file " + entry.FileName + " size " + std::to_string(entry.Size) + " crc " +
                                   Hex16(staged.Crc) + " time " + LogTime(entry.FileTime) +
                                   (staged.Outcome.empty() ? " ok" : " failed"));
            if (!staged.Outcome.empty()) TellCause(staged.Outcome + "; nothing was changed");
            return staged.Outcome.empty();
        });
}

std::unique_ptr<TStream> TMainForm::OpenResourceStream(std::string_view name) {
    return std::make_unique<TResourceStream>(name);
}

bool TMainForm::StartSetup(const std::string& path, const std::vector<std::string>& arguments) {
    return StartSetupProgram(path, arguments);
}

}  // namespace vorlane
