#include "installer/main_form.h"

#include <cstdio>
#include <iostream>

#include "codecs/codec.h"
#include "installer/install_target.h"
#include "installer/main_form_description.h"
#include "installer/update_plan.h"
#include "installer/update_transaction.h"
#include "pack/crc.h"
#include "pack/entry_decode.h"
#include "platform/application.h"
#include "platform/process.h"
#include "platform/registry.h"
#include "platform/replace_file.h"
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
        for (const TPlannedEntry& entry : plan.Entries)
            if (!StageEntry(update, entry)) return false;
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

bool TMainForm::StageEntry(TUpdateTransaction& update, const TPlannedEntry& entry) {
    const std::string shown = ShownName(entry.Name);
    std::string outcome;
    uint16_t crc = kCrcStart;
    const TCrcCheck crcCheck;
    if (!AddPack->VerifyFileCrc(entry.Index)) {
        outcome = shown + ": its stored bytes are damaged (CRC mismatch, or they lie outside the pack)";
    } else if (TReplaceFile* file = update.Stage(entry.FileName); !file) {
        outcome = update.Error();
    } else {
        const TDecodeFault fault = DecodeEntry(
            *AddPack, entry.Name,
            [&](const uint8_t* data, int64_t count) {
                crc = crcCheck.UpDateCrc(crc, data, count);
                FBytesDone += count;
                SetBar(CodecProgress(FBytesDone, FBytesTotal));
                return file->Write(data, count);
            },
            nullptr);
        if (fault == TDecodeFault::SinkFailed) {
            outcome = file->Target() + ": " + file->Error();
        } else if (fault != TDecodeFault::None) {
            outcome = shown + ": " + DecodeFaultText(fault);
        } else if (!file->Finish(entry.FileTime)) {
            outcome = file->Target() + ": " + file->Error();
        } else {
            CountFileOperation();
            update.Staged(*file);
        }
    }
    if (Settings.Log)
        Settings.Log->Line("file " + entry.FileName + " size " + std::to_string(entry.Size) + " crc " + Hex16(crc) +
                           " time " + LogTime(entry.FileTime) + (outcome.empty() ? " ok" : " failed"));
    if (!outcome.empty()) TellCause(outcome + "; nothing was changed");
    return outcome.empty();
}

std::unique_ptr<TStream> TMainForm::OpenResourceStream(std::string_view name) {
    return std::make_unique<TResourceStream>(name);
}

bool TMainForm::StartSetup(const std::string& path, const std::vector<std::string>& arguments) {
    return StartSetupProgram(path, arguments);
}

}  // namespace vorlane
