/*
 * Message boxes go through one application object per process, whose backend is never left null,
 * because the constructor and SetBackend both fall back to the standard-error writer. Exception
 * messages get a trailing period when the last UTF-8 code point of the message compares greater
 * than '.'.
 */
#include "platform/application.h"

#include <cstdio>

namespace vorlane {

namespace {

// The last code point of a UTF-8 text (0 when empty). A broken tail is read as
// the byte value it has, which still compares greater than '.'.
uint32_t LastCodePoint(std::string_view text) {
    if (text.empty()) return 0;
    size_t start = text.size() - 1;
    while (start > 0 && (static_cast<uint8_t>(text[start]) & 0xC0) == 0x80 && text.size() - start < 4) --start;
    const auto lead = static_cast<uint8_t>(text[start]);
    const size_t length = text.size() - start;
    const size_t expected = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
    // When the lead does not fit the tail length, as with a stray continuation byte or a cut
    // sequence, the last raw byte is used instead, and that byte is 0x80 or above.
    if (expected != length) return static_cast<uint8_t>(text.back());
    // Strips the length-marker bits: for a two-byte lead, 0x3F >> 1 = 0x1F keeps five bits.
    uint32_t cp = length == 1 ? lead : lead & (0x3F >> (length - 1));
    for (size_t i = start + 1; i < text.size(); ++i) cp = (cp << 6) | (static_cast<uint8_t>(text[i]) & 0x3F);
    return cp;
}

}  // namespace

std::string ExceptionDisplayText(std::string_view message) {
    std::string text(message);
    // Empty text yields 0 and gets no period.
    if (LastCodePoint(message) > '.') text += '.';
    return text;
}

TApplication::TApplication() : FBackend(std::make_unique<TStderrBackend>()) {}

int TApplication::MessageBox(std::string_view text, std::string_view caption, uint32_t flags) {
    return FBackend->ShowMessageBox(text, caption, flags);
}

void TApplication::ShowException(const std::exception& e) {
    MessageBox(ExceptionDisplayText(e.what()), FTitle, MB_OK | MB_ICONSTOP);
}

std::unique_ptr<TMessageBackend> TApplication::SetBackend(std::unique_ptr<TMessageBackend> backend) {
    std::swap(FBackend, backend);
    // Passing null reinstalls the standard-error backend.
    if (!FBackend) FBackend = std::make_unique<TStderrBackend>();
    return backend;
}

TApplication& Application() {
    static TApplication application;
    return application;
}

int TStderrBackend::ShowMessageBox(std::string_view text, std::string_view caption, uint32_t flags) {
    std::fprintf(stderr, "[%.*s] %.*s\n", static_cast<int>(caption.size()), caption.data(),
                 static_cast<int>(text.size()), text.data());
    std::fflush(stderr);
    // Yes/No boxes answer Yes and every other button set answers OK, with no user involved.
    return (flags & MB_BUTTON_MASK) == MB_YESNO ? IDYES : IDOK;
}

}  // namespace vorlane
