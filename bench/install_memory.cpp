// Peak memory (ru_maxrss) and wall time of installing a payload with one
// large Cocotte entry: the update as the installer runs it (streamed into a
// staged file), and beside it the entry decoded whole into memory first (as
// the entry handles do for their own callers), each in a child process of
// its own so that each peak is its own.
//
//   install_memory [SIZE_MB [WORK_DIR]]    (default 320 MB, $TMPDIR/vorlane-install-memory)
//
// The payload (pseudo-text that Cocotte shrinks about threefold) and its pack
// are made once in WORK_DIR and kept for later runs. The pack is held in
// memory during the install, as the installer's embedded resource is.
// Not a test: run it by hand on a quiet machine.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "installer/main_form.h"
#include "installer/main_form_description.h"
#include "pack/vopack.h"
#include "platform/files.h"
#include "platform/memory_stream.h"

namespace {

using namespace vorlane;
namespace fs = std::filesystem;

constexpr int kCocotte = 2;

// Lines of words and numbers from a seeded generator.
void MakePayload(const fs::path& path, int64_t size) {
    static const char* const kWords[] = {"stage", "enemy", "score", "bonus", "player", "item", "boss", "map",
                                         "sound", "effect", "graphic", "level", "clear", "time", "speed", "power"};
    std::mt19937 random(20261213);
    std::ofstream out(path, std::ios::binary);
    std::string line;
    for (int64_t written = 0; written < size; written += static_cast<int64_t>(line.size())) {
        line.clear();
        for (int word = 0; word < 8; ++word) {
            line += kWords[random() % 16];
            line += ' ';
            line += std::to_string(random() % 1000);
            line += word == 7 ? '\n' : ' ';
        }
        if (written + static_cast<int64_t>(line.size()) > size) line.resize(static_cast<size_t>(size - written));
        out << line;
    }
}

void MakePack(const fs::path& payload, const fs::path& pack) {
    TVoPack writer(nullptr);
    writer.SetReadOnly(false);
    if (!writer.NewPack(pack.string()) || !writer.AddFile("Big.bin", payload.string(), kCocotte, false) ||
        !writer.EndPack()) {
        std::fprintf(stderr, "install_memory: cannot make %s\n", pack.c_str());
        std::exit(1);
    }
}

std::unique_ptr<TMemoryStream> LoadIntoMemory(const fs::path& path) {
    auto stream = std::make_unique<TMemoryStream>();
    stream->SetSize(static_cast<int64_t>(fs::file_size(path)));
    std::ifstream(path, std::ios::binary).read(reinterpret_cast<char*>(stream->Memory()), stream->GetSize());
    stream->SetPosition(0);
    return stream;
}

class TQuietView : public TFormView {
public:
    void Run(const TClickHandler& onClick) override { onClick(kYesBitBtnClick); }
    void Close() override {}
    void SetPosition(std::string_view, int) override {}
    TCursor GetCursor() const override { return crDefault; }
    void SetCursor(TCursor) override {}
};

class TBenchForm : public TMainForm {
public:
    TBenchForm(TFormView& view, fs::path pack) : TMainForm(nullptr, view), FPack(std::move(pack)) {}

protected:
    std::unique_ptr<TStream> OpenResourceStream(std::string_view) override { return LoadIntoMemory(FPack); }
    bool StartSetup(const std::string&, const std::vector<std::string>&) override { return true; }

private:
    fs::path FPack;
};

// The installer's update of game.
bool InstallStreamed(const fs::path& pack, const fs::path& game) {
    TQuietView view;
    TBenchForm form(view, pack);
    form.Settings.Target = game.string();
    form.Settings.NoSetup = true;
    form.Run();
    return !form.UpdateFailed();
}

// The entry decoded whole into memory, then written.
bool InstallFromMemoryCopy(const fs::path& pack, const fs::path& game) {
    const std::unique_ptr<TMemoryStream> stream = LoadIntoMemory(pack);
    TVoPack reader(nullptr);
    if (!reader.LoadPackStream(stream.get())) return false;
    const std::unique_ptr<TMemoryStream> entry = reader.VoMakeStream("Big.bin");
    if (!entry) return false;
    std::ofstream out(game / "Big.bin", std::ios::binary);
    out.write(reinterpret_cast<const char*>(entry->Memory()), static_cast<std::streamsize>(entry->GetSize()));
    reader.EndPack();
    return static_cast<bool>(out.flush());
}

// Runs job in a child; prints its peak resident memory and wall time.
void Measure(const char* label, const std::function<bool()>& job) {
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) ::_exit(job() ? 0 : 1);
    int status = 0;
    rusage usage{};
    ::wait4(pid, &status, 0, &usage);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%-34s peak %7.1f MiB  wall %6.2f s  %s\n", label, usage.ru_maxrss / 1024.0, seconds,
                WIFEXITED(status) && WEXITSTATUS(status) == 0 ? "ok" : "FAILED");
}

}  // namespace

int main(int argc, char** argv) {
    const int64_t megabytes = argc > 1 ? std::atoll(argv[1]) : 320;
    const fs::path work = argc > 2 ? fs::path(argv[2]) : fs::path(TempDirectory()) / "vorlane-install-memory";
    fs::create_directories(work);
    const fs::path payload = work / ("payload-" + std::to_string(megabytes) + ".bin");
    const fs::path pack = work / ("payload-" + std::to_string(megabytes) + ".vopack");
    if (!fs::exists(pack)) {
        std::printf("making a %lld MB payload and its pack in %s ...\n", static_cast<long long>(megabytes), work.c_str());
        MakePayload(payload, megabytes << 20);
        MakePack(payload, pack);
    }
    std::printf("entry %lld bytes, pack %lld bytes\n", static_cast<long long>(fs::file_size(payload)),
                static_cast<long long>(fs::file_size(pack)));
    const fs::path game = work / "game";
    for (const auto& [label, job] : {std::pair<const char*, bool (*)(const fs::path&, const fs::path&)>{
                                         "update, streamed (tarvolen-update)", InstallStreamed},
                                     {"entry decoded whole into memory", InstallFromMemoryCopy}}) {
        fs::remove_all(game);
        fs::create_directories(game);
        Measure(label, [&] { return job(pack, game); });
    }
    fs::remove_all(game);
    return 0;
}
