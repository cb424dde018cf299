#include "installer/main_form.h"

#include <algorithm>
#include <new>
#include <optional>

#include "installer/install_target.h"
#include "installer/main_form_description.h"
#include "installer/replacement_file.h"
#include "platform/application.h"
#include "platform/entry_name.h"
#include "platform/process.h"
#include "platform/registry.h"
#include "platform/resource.h"

namespace vorlane {

TMainForm* MainForm = nullptr;

namespace {

// A name for messages: UTF-8 where it converts, else its bytes in hex.
std::string ShownName(std::string_view cp932) {
    if (auto utf8 = Cp932ToUtf8(cp932)) return *utf8;
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string shown;
    for (const char c : cp932) {
        const auto b = static_cast<unsigned char>(c);
        shown += b < 0x80 ? std::string(1, c) : std::string{'\\', 'x', kHex[b >> 4], kHex[b & 15]};
    }
    return shown;
}

// The file name for an entry name: refused (the update fails) unless it names
// a plain file inside the directory both as stored and once converted.
std::string LocalFileName(const std::string& cp932) {
    const std::optional<std::string> utf8 = Cp932ToUtf8(cp932);
    if (!IsSafeEntryName(cp932, true) || !utf8 || !IsSafeEntryName(*utf8, false))
        throw Exception("ファイル名" + ShownName(cp932) + "が不正です。");
    return *utf8;
}

// Closes an entry handle on every path out of a scope.
class TEntryHandle {
public:
    TEntryHandle(TVoPack& pack, VoFILE* handle) : FPack(pack), FHandle(handle) {}
    ~TEntryHandle() { FPack.Vofclose(FHandle); }
    TEntryHandle(const TEntryHandle&) = delete;
    TEntryHandle& operator=(const TEntryHandle&) = delete;

private:
    TVoPack& FPack;
    VoFILE* FHandle;
};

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
    if (extracted)
        StartSetup(dir + std::string(kSetupProgram), {std::string(kSetupSwitch)});
    else
        Application().MessageBox("アップデートに失敗しました。", "Update", MB_OK | MB_ICONEXCLAMATION);
    FView.Close();
}

void TMainForm::NoBitBtnClick(TComponent*) { FView.Close(); }

std::string TMainForm::GetInstallDir() {
    if (std::optional<std::string> inPrefix = WinePrefixInstallDir()) return *inPrefix;
    TRegistry registry;
    std::string dir;
    if (registry.OpenKey(kRegistryKey, false)) {
        try {
            dir = registry.ReadString(kInstallDirValue);
        } catch (const Exception&) {
            dir.clear();
        }
    }
    // The text is UTF-8, whose trail bytes are never ASCII: comparing the last
    // byte compares the last whole character.
    if (!dir.empty() && dir.back() != kPathDelimiter) dir += kPathDelimiter;
    return dir;
}

bool TMainForm::ExtractPack(const std::string& dir, std::string_view resourceName) {
    FView.SetPosition(kPackProgressBar, 0);
    try {
        if (!IsUsableInstallDir(dir)) throw Exception("インストール先が見つかりません。");
        std::unique_ptr<TStream> stream = OpenResourceStream(resourceName);
        if (!stream) throw Exception("リソースが開けません。");
        if (!AddPack->LoadPackStream(stream.get())) throw Exception("解凍パックリソースが開けません。");
        FPackStream = std::move(stream);
        const int64_t count = AddPack->GetFileNum();
        for (int32_t index = 0; index < count; ++index) {
            if (!ExtractEntry(dir, index)) return false;
            FView.SetPosition(kPackProgressBar, static_cast<int>(index * 100 / count));
        }
        return true;
    } catch (const std::exception& e) {
        if (AddPack->GetPackOpen()) AddPack->EndPack();
        Application().ShowException(e);
        return false;
    }
}

bool TMainForm::ExtractEntry(const std::string& dir, int32_t index) {
    const std::optional<std::string> name = AddPack->GetFileName(index);
    if (!name || name->empty()) return true;  // a deleted entry: nothing to write
    const std::string fileName = LocalFileName(*name);
    VoFILE* handle = AddPack->Vofopen(*name);
    if (!handle) return false;
    const TEntryHandle closer(*AddPack, handle);
    TReplacementFile file(dir + fileName);
    if (!file.IsOpen() || !CopyEntryToFile(file.Stream(), handle)) return false;
    uint64_t fileTime = 0;
    return AddPack->VoGetFileTime(handle, &fileTime) && file.Commit(fileTime);
}

bool TMainForm::CopyEntryToFile(TStream& file, VoFILE* handle) {
    const std::unique_ptr<uint8_t[]> block(new (std::nothrow) uint8_t[kCopyBlockSize]);
    if (!block) return false;
    for (int64_t remaining = AddPack->Vofsize(handle); remaining > 0;) {
        const int64_t count = std::min(remaining, kCopyBlockSize);
        if (AddPack->Vofread(block.get(), static_cast<size_t>(count), 1, handle) != 1) return false;
        if (file.Write(block.get(), count) != count) return false;
        remaining -= count;
    }
    return true;
}

std::unique_ptr<TStream> TMainForm::OpenResourceStream(std::string_view name) {
    return std::make_unique<TResourceStream>(name);
}

void TMainForm::StartSetup(const std::string& path, const std::vector<std::string>& arguments) {
    StartSetupProgram(path, arguments);  // a failed start goes unreported
}

}  // namespace vorlane
