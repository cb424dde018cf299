// The main form's test fixture, shared by the suites of both platforms: a
// game folder with a space in its name under a fresh directory, INSTDIR
// naming it, the message boxes and the window's changes logged in order.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "installer/main_form.h"
#include "platform/application.h"
#include "platform/utf8_path.h"
#include "tests/installer/test_form.h"
#include "tests/installer/test_pack.h"
#include "tests/support/test_registry.h"
#include "tests/temp_dir.h"

namespace vorlane::testing {

// "0x1A2B": the pack CRC of bytes, as the log writes it.
inline std::string CrcText(std::span<const uint8_t> bytes) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%04X", PackCrc(bytes.data(), bytes.size()));
    return text;
}

// The bytes of the file at a UTF-8 path; empty when it cannot be read.
inline std::vector<uint8_t> FileBytes(const std::string& path) {
    std::ifstream in(Utf8Path(path), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// FILETIMEs in 2019, distinct per entry and with 100-ns digits.
constexpr uint64_t TimeOf(int i) { return 0x01D5000000000000ULL + 1234567ULL * static_cast<uint64_t>(i + 1); }

constexpr const char* kUpdateBox = "box [Update] アップデートに失敗しました。 (exclamation)";

class MainFormTest : public ::testing::Test {
protected:
    MainFormTest() {
        FPrevious = Application().SetBackend(std::make_unique<TLoggingBackend>(Log));
        Application().SetTitle("Tarvolen Viziveg");
        FGame = Dir.Root() / "Game Folder";
        std::filesystem::create_directory(FGame);
        SetInstallDir(Utf8String(FGame));
    }
    ~MainFormTest() override { Application().SetBackend(std::move(FPrevious)); }

    // INSTDIR as a string value; empty: no value.
    void SetInstallDir(const std::string& dir) {
        if (dir.empty())
            Registry.RemoveValue(std::string(kInstallDirValue));
        else
            Registry.SetValue(std::string(kInstallDirValue), {TRegistryKind::String, dir});
    }

    // Clicks Yes on a form carrying entries; returns the form's verdict.
    // The causes the form tells go to Causes.
    bool ClickYes(TTestMainForm& form) {
        form.Settings.Diagnostics = &Causes;
        form.Run();
        return !form.UpdateFailed();
    }

    // The log without the bar's positions.
    TLog WithoutBar() const {
        TLog rest;
        for (const std::string& line : Log)
            if (!line.starts_with("PackProgressBar")) rest.push_back(line);
        return rest;
    }

    // The UTF-8 path of a file of the game, and the install folder as
    // GetInstallDir gives it (with the platform's separator).
    std::string Game(const std::string& name) const { return Utf8String(FGame / Utf8Path(name)); }
    std::string InstallDir() const { return Utf8String(FGame) + kPathDelimiter; }
    void WriteGameFile(const std::string& name, std::string_view bytes) const {
        std::ofstream(Utf8Path(Game(name)), std::ios::binary) << bytes;
    }
    std::vector<std::string> GameFiles() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(FGame))
            names.push_back(Utf8String(entry.path().filename()));
        std::sort(names.begin(), names.end());
        return names;
    }
    std::string SetupLine() const { return "start " + InstallDir() + std::string(kSetupProgram) + " [/s]"; }

    TTempDir Dir;
    TTestRegistryKey Registry{std::string(kRegistryKey), Utf8String(Dir.Root())};
    TLog Log;
    std::ostringstream Causes;
    TLoggingView View{Log};
    std::filesystem::path FGame;

private:
    std::unique_ptr<TMessageBackend> FPrevious;
};

}  // namespace vorlane::testing
