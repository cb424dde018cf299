/*
 * Opens named files either through a pack or under a directory, and gives the caller a stream it
 * owns. Each Init method calls Finish first, so switching sources deletes an owned pack or drops
 * the notification on a borrowed one. Every stream Open hands out is listed in FPointerList with
 * its caller's code address until Close removes it. The destructor reports whatever is still
 * listed through FOnError, and Notification forgets a borrowed pack when its owner destroys it.
 */
#include "fileman/fileman.h"

#include <algorithm>
#include <cstdio>

#include "pack/vopack.h"
#include "platform/application.h"
#include "platform/exception.h"
#include "platform/file_stream.h"
#include "platform/files.h"

namespace vorlane {

std::string FormatAddress(uintptr_t address) {
    // Room for every hex digit of the widest address plus the terminator, e.g. 17 bytes for a
    // 64-bit uintptr_t; 0x1a2b prints as "00001a2b".
    char text[2 * sizeof(uintptr_t) + 1];
    std::snprintf(text, sizeof text, "%08llx", static_cast<unsigned long long>(address));
    return text;
}

TFileMan::TFileMan(TComponent* owner) : TComponent(owner) {}

TFileMan::~TFileMan() {
    ReportUnclosedStreams();
    if (FOwnsPack) delete FPack;
}

void TFileMan::ReportUnclosedStreams() {
    if (!FOnError) return;
    // Pops from the back, so the newest unclosed stream is reported first; without a handler the
    // list is left as it is.
    while (!FPointerList.empty()) {
        const TFilePointer last = FPointerList.back();
        FPointerList.pop_back();
        try {
            FOnError(this, "NotClose " + FormatAddress(reinterpret_cast<uintptr_t>(last.Stream)) +
                               ":Call(" + FormatAddress(last.Caller) + ")");
        } catch (const std::exception& e) {
            // A failing handler must not stop the destruction.
            Application().ShowException(e);
        }
    }
}

bool TFileMan::InitPack(const std::string& path) {
    if (FInitialized) Finish();
    // Held in a unique_ptr so a failed OpenPack destroys the pack again; the manager then stays
    // unset, because Finish already ran.
    auto pack = std::make_unique<TVoPack>(this);
    if (!pack->OpenPack(path)) return false;
    FPack = pack.release();
    FOwnsPack = true;
    FInitialized = true;
    return true;
}

bool TFileMan::InitPack(TVoPack* pack) {
    if (FInitialized) Finish();
    if (!pack) return false;
    FPack = pack;
    FOwnsPack = false;
    FInitialized = true;
    pack->FreeNotification(this);  // hear of it even when another owner destroys it
    return true;
}

bool TFileMan::InitDir(const std::string& directory) {
    if (FInitialized) Finish();
    FDirectory = directory;
    // "data" becomes "data/", so later names are simply appended; an empty directory stays empty
    // and names resolve against the current directory.
    if (!FDirectory.empty() && FDirectory.back() != '/') FDirectory += '/';
    FInitialized = true;
    return true;
}

void TFileMan::Finish() {
    if (FPack) {
        if (FOwnsPack) delete FPack;
        else RemoveFreeNotification(FPack);
    }
    FPack = nullptr;
    FDirectory.clear();
    FInitialized = false;
}

std::unique_ptr<TStream> TFileMan::Open(const std::string& name) {
    // Read before anything else; Open is noinline, so this is the address in the code that called
    // Open.
    const auto caller = reinterpret_cast<uintptr_t>(__builtin_return_address(0));
    if (!FInitialized) return nullptr;
    std::unique_ptr<TStream> stream = OpenFromSource(name);
    if (stream) {
        AddPointerList({stream.get(), caller});
    } else if (FPack && FOnError) {
        // Only the pack's refusals are reported; a directory file that cannot
        // be opened shows as the null result alone.
        FOnError(this, "FileOpenErr Call(" + FormatAddress(caller) + ") [" + name + "]");
    }
    return stream;
}

std::unique_ptr<TStream> TFileMan::OpenFromSource(const std::string& name) {
    if (FPack) return FPack->VoMakeStream(name);
    try {
        // A file that cannot be opened raises Exception here, which becomes the null result.
        return std::make_unique<TFileStream>(FDirectory + name, fmOpenRead | fmShareDenyWrite);
    } catch (const Exception&) {
        return nullptr;
    }
}

void TFileMan::Close(std::unique_ptr<TStream>& stream) {
    if (!stream) return;
    // Caller stays 0 because DelPointerList compares only the stream pointer.
    DelPointerList({stream.get(), 0});
    stream.reset();
}

bool TFileMan::FileIsExist(const std::string& name) const {
    if (!FInitialized) return false;
    if (FPack) return FPack->CheckFileName(name) >= 0;
    return vorlane::FileIsExist(FDirectory + name);
}

std::string TFileMan::GetDir() const {
    // Strips the trailing "/" that InitDir added: "data/" gives "data".
    return FDirectory.empty() ? FDirectory : FDirectory.substr(0, FDirectory.size() - 1);
}

bool TFileMan::AddPointerList(const TFilePointer& pointer) {
    FPointerList.push_back(pointer);
    return true;
}

bool TFileMan::DelPointerList(const TFilePointer& pointer) {
    // Searching from the front removes the oldest record for this stream.
    const auto it = std::find_if(FPointerList.begin(), FPointerList.end(),
                                 [&](const TFilePointer& p) { return p.Stream == pointer.Stream; });
    if (it == FPointerList.end()) return false;
    FPointerList.erase(it);
    return true;
}

void TFileMan::Notification(TComponent* component, TOperation operation) {
    if (operation == opRemove && component != nullptr && component == FPack) {
        // The pack is gone, so the manager drops back to unset; streams already handed out stay
        // listed.
        FPack = nullptr;
        FOwnsPack = false;
        FInitialized = false;
    }
    TComponent::Notification(component, operation);
}

namespace vofileman {
void Register() { RegisterComponents("Vorlane", {"TFileMan"}); }
}  // namespace vofileman

}  // namespace vorlane
