// The application object: title, message boxes and the standard exception
// display, over an installable UI backend.
//
// The library never prints: whatever it has to tell the user goes through
// Application().MessageBox or Application().ShowException, and the backend
// decides how it appears (a window, a line on standard error, a record in a
// test). The default backend writes "[caption] text" lines to standard error.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/exception.h"

namespace vorlane {

// Message box flags and results, numbered as on the original platform so that
// values written in code and tests read the same there.
constexpr uint32_t MB_OK = 0x00;
constexpr uint32_t MB_OKCANCEL = 0x01;
constexpr uint32_t MB_YESNO = 0x04;
constexpr uint32_t MB_ICONSTOP = 0x10;  // also the error icon
constexpr uint32_t MB_ICONERROR = 0x10;
constexpr uint32_t MB_ICONQUESTION = 0x20;
constexpr uint32_t MB_ICONEXCLAMATION = 0x30;
constexpr uint32_t MB_ICONINFORMATION = 0x40;
constexpr uint32_t MB_BUTTON_MASK = 0x0F;
constexpr uint32_t MB_ICON_MASK = 0xF0;

constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

// How message boxes reach the user. One backend is installed at a time.
class TMessageBackend {
public:
    virtual ~TMessageBackend() = default;
    // Shows text under caption with the given flags; returns the button chosen.
    virtual int ShowMessageBox(std::string_view text, std::string_view caption, uint32_t flags) = 0;
};

class TApplication {
public:
    TApplication();

    const std::string& GetTitle() const { return FTitle; }
    void SetTitle(std::string title) { FTitle = std::move(title); }

    // Shows a message box owned by the application; returns IDOK, IDYES, ...
    int MessageBox(std::string_view text, std::string_view caption, uint32_t flags);
    // The standard exception display: the message (with "." appended when its
    // last character compares greater than "."), the title as caption, an OK
    // button and the stop icon.
    void ShowException(const std::exception& e);

    // Installs a backend and returns the previous one (for tests to restore).
    std::unique_ptr<TMessageBackend> SetBackend(std::unique_ptr<TMessageBackend> backend);
    TMessageBackend& Backend() { return *FBackend; }

private:
    std::string FTitle;
    std::unique_ptr<TMessageBackend> FBackend;
};

// The one application object of the process.
TApplication& Application();

// The text the standard exception display shows for message.
std::string ExceptionDisplayText(std::string_view message);

// Writes "[caption] text" to standard error and answers OK (or Yes).
class TStderrBackend : public TMessageBackend {
public:
    int ShowMessageBox(std::string_view text, std::string_view caption, uint32_t flags) override;
};

}  // namespace vorlane
