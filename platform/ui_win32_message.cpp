// Message boxes as the system's own dialogs (MessageBoxW). The flags are
// the system's values already (platform/application.h), so they pass as they
// are; the form on view owns the box, so it takes no input meanwhile.
#include "platform/windows/win32.h"

#include "platform/ui_win32_widgets.h"
#include "platform/ui_window.h"

namespace vorlane {

namespace {

class TWin32MessageBackend : public TMessageBackend {
public:
    int ShowMessageBox(std::string_view text, std::string_view caption, uint32_t flags) override {
        // Text that is not UTF-8 shows as "?" rather than not at all.
        const std::wstring wideText = win32::Widen(text).value_or(L"?");
        const std::wstring wideCaption = win32::Widen(caption).value_or(L"?");
        return ::MessageBoxW(win32ui::MessageBoxOwner(), wideText.c_str(), wideCaption.c_str(),
                             flags | MB_SETFOREGROUND);
    }
};

}  // namespace

std::unique_ptr<TMessageBackend> CreateWindowMessageBackend() { return std::make_unique<TWin32MessageBackend>(); }

}  // namespace vorlane
