// The form as a Win32 window. The controls are children created from the
// description in tab order (the dialog manager tabs in creation order):
// static texts, msctls_progress32, and owner-drawn buttons, which draw the
// Yes and No glyphs beside their captions. The form is owned by a hidden
// window titled with the application title, as the task bar shows it.
//
// Busy (the hourglass set by the form's code): both buttons and the close
// box are disabled and clicks are ignored, so no second update starts and
// the window cannot close; each move of a progress bar then handles the
// waiting messages, so the window repaints and never counts as hung.
#include "platform/windows/win32.h"

#include <commctrl.h>

#include <algorithm>
#include <exception>
#include <limits>
#include <utility>
#include <vector>

#include "platform/ui_win32_widgets.h"
#include "platform/ui_window.h"

namespace vorlane {

namespace {

constexpr wchar_t kFormClass[] = L"TVorlaneForm";
constexpr wchar_t kApplicationClass[] = L"TVorlaneApplication";
constexpr DWORD kFormStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
// Control identifiers start above IDOK and IDCANCEL, which the dialog
// manager sends for Enter and Escape.
constexpr int kFirstControlId = 100;

struct TControl {
    const TControlDescription* Description;
    HWND Window;
    HFONT Font;  // shared with the form's font where the control has none of its own
};

class TWin32FormView : public TFormView {
public:
    explicit TWin32FormView(const TFormDescription& form);
    ~TWin32FormView() override;
    TWin32FormView(const TWin32FormView&) = delete;
    TWin32FormView& operator=(const TWin32FormView&) = delete;

    void Run(const TClickHandler& onClick) override;
    void Close() override;
    void SetPosition(std::string_view control, int position) override;
    TCursor GetCursor() const override { return FCursor; }
    void SetCursor(TCursor cursor) override;

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
    void AddControl(const TControlDescription& control);
    TControl* ControlById(int id);
    // The button the dialog manager's Enter presses: the focused one, else
    // the first in tab order.
    int DefaultButtonId();
    void Click(const TControl& control);
    void ClickKind(TBitBtnKind kind);
    // Handles every waiting message without blocking.
    void HandleWaitingMessages();
    bool Busy() const { return FCursor == crHourGlass || FInHandler; }

    const TFormDescription& FForm;
    HWND FApplicationWindow = nullptr;
    HWND FWindow = nullptr;
    HFONT FFormFont = nullptr;
    std::vector<TControl> FControls;  // index + kFirstControlId is the control's identifier
    const TClickHandler* FOnClick = nullptr;
    std::exception_ptr FError;  // thrown by a handler, rethrown by Run
    TCursor FCursor = crDefault;
    bool FInHandler = false;
    bool FClosed = false;
};

void RegisterClasses() {
    static bool registered = false;
    if (registered) return;
    HINSTANCE instance = ::GetModuleHandleW(nullptr);
    WNDCLASSEXW form{};
    form.cbSize = sizeof form;
    form.lpfnWndProc = DefWindowProcW;
    form.hInstance = instance;
    form.hIcon = ::LoadIconW(instance, L"MAINICON");
    form.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    form.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    form.lpszClassName = kApplicationClass;
    ::RegisterClassExW(&form);
    form.lpszClassName = kFormClass;
    ::RegisterClassExW(&form);
    registered = true;
}

TWin32FormView::TWin32FormView(const TFormDescription& form) : FForm(form) {
    RegisterClasses();
    HINSTANCE instance = ::GetModuleHandleW(nullptr);
    const std::wstring title = win32::Widen(Application().GetTitle()).value_or(L"");
    const std::wstring caption = win32::Widen(form.Caption).value_or(L"");
    FApplicationWindow = ::CreateWindowExW(0, kApplicationClass, title.c_str(),
                                           WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, 0, 0, 0, 0, nullptr,
                                           nullptr, instance, nullptr);
    // The description gives the client area; the frame goes around it.
    RECT outer = {0, 0, form.Width, form.Height};
    ::AdjustWindowRectEx(&outer, kFormStyle, FALSE, 0);
    const int width = outer.right - outer.left, height = outer.bottom - outer.top;
    int left = form.Left, top = form.Top;
    if (form.Centered) {
        left = (::GetSystemMetrics(SM_CXSCREEN) - width) / 2;
        top = (::GetSystemMetrics(SM_CYSCREEN) - height) / 2;
    }
    FWindow = ::CreateWindowExW(0, kFormClass, caption.c_str(), kFormStyle, left, top, width, height,
                                FApplicationWindow, nullptr, instance, nullptr);
    if (!FWindow) throw Exception("the window could not be created: " + win32::SystemMessage(::GetLastError()));
    ::SetWindowLongPtrW(FWindow, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    ::SetWindowLongPtrW(FWindow, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(WindowProc));
    FFormFont = win32ui::CreateDescribedFont(form.Font);

    // Tab order is creation order: the controls that take focus first, by
    // their order, then the others as described.
    std::vector<const TControlDescription*> order;
    for (const TControlDescription& control : form.Controls) order.push_back(&control);
    std::ranges::stable_sort(order, {}, [](const TControlDescription* c) {
        return c->TabOrder < 0 ? std::numeric_limits<int>::max() : c->TabOrder;
    });
    FControls.reserve(order.size());
    for (const TControlDescription* control : order) AddControl(*control);
}

TWin32FormView::~TWin32FormView() {
    if (win32ui::MessageBoxOwner() == FWindow) win32ui::SetMessageBoxOwner(nullptr);
    ::DestroyWindow(FWindow);
    ::DestroyWindow(FApplicationWindow);
    for (const TControl& control : FControls)
        if (control.Font != FFormFont) ::DeleteObject(control.Font);
    ::DeleteObject(FFormFont);
}

void TWin32FormView::AddControl(const TControlDescription& control) {
    const int id = kFirstControlId + static_cast<int>(FControls.size());
    const std::wstring caption = win32::Widen(control.Caption).value_or(L"");
    DWORD style = WS_CHILD | WS_VISIBLE | (control.TabOrder >= 0 ? WS_TABSTOP : 0);
    const wchar_t* windowClass = L"STATIC";
    switch (control.Kind) {
        case ckLabel: style |= SS_LEFT; break;
        case ckProgressBar: windowClass = PROGRESS_CLASSW; break;
        case ckBitBtn: windowClass = L"BUTTON"; style |= BS_OWNERDRAW; break;
    }
    HWND window = ::CreateWindowExW(0, windowClass, caption.c_str(), style, control.Left, control.Top, control.Width,
                                    control.Height, FWindow, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                    ::GetModuleHandleW(nullptr), nullptr);
    if (control.Kind == ckProgressBar) {
        ::SendMessageW(window, PBM_SETRANGE32, control.Min, control.Max);
        ::SendMessageW(window, PBM_SETPOS, control.Min, 0);
    }
    HFONT font = control.ParentFont ? FFormFont : win32ui::CreateDescribedFont(control.Font);
    ::SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    FControls.push_back({&control, window, font});
}

TControl* TWin32FormView::ControlById(int id) {
    const int index = id - kFirstControlId;
    if (index < 0 || index >= static_cast<int>(FControls.size())) return nullptr;
    return &FControls[static_cast<size_t>(index)];
}

int TWin32FormView::DefaultButtonId() {
    HWND focus = ::GetFocus();
    int first = 0;
    for (size_t i = 0; i < FControls.size(); ++i) {
        if (FControls[i].Description->Kind != ckBitBtn) continue;
        const int id = kFirstControlId + static_cast<int>(i);
        if (FControls[i].Window == focus) return id;
        if (!first) first = id;
    }
    return first;
}

void TWin32FormView::Click(const TControl& control) {
    if (Busy() || FClosed || !FOnClick || control.Description->OnClick.empty()) return;
    // An exception must not unwind through the system's message dispatch: it
    // closes the form and leaves Run from there.
    FInHandler = true;
    try {
        (*FOnClick)(control.Description->OnClick);
    } catch (...) {
        FError = std::current_exception();
        Close();
    }
    FInHandler = false;
}

void TWin32FormView::ClickKind(TBitBtnKind kind) {
    for (const TControl& control : FControls)
        if (control.Description->Kind == ckBitBtn && control.Description->ButtonKind == kind) return Click(control);
}

LRESULT CALLBACK TWin32FormView::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* view = reinterpret_cast<TWin32FormView*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    return view ? view->Handle(message, wParam, lParam) : ::DefWindowProcW(window, message, wParam, lParam);
}

LRESULT TWin32FormView::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_COMMAND:
            if (LOWORD(wParam) == IDCANCEL) {
                ClickKind(bkNo);
            } else if (HIWORD(wParam) == BN_CLICKED) {
                if (const TControl* control = ControlById(LOWORD(wParam))) Click(*control);
            }
            return 0;
        case DM_GETDEFID:
            if (Busy()) return 0;
            return MAKELRESULT(DefaultButtonId(), DC_HASDEFID);
        case WM_DRAWITEM: {
            const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
            if (const TControl* control = ControlById(static_cast<int>(item->CtlID))) {
                win32ui::DrawBitButton(*item, control->Description->ButtonKind, control->Font);
                return TRUE;
            }
            break;
        }
        case WM_SETCURSOR:
            if (FCursor == crHourGlass) {
                ::SetCursor(::LoadCursorW(nullptr, IDC_WAIT));
                return TRUE;
            }
            break;
        case WM_CLOSE:
            if (!Busy()) Close();
            return 0;
        default:
            break;
    }
    return ::DefWindowProcW(FWindow, message, wParam, lParam);
}

void TWin32FormView::Run(const TClickHandler& onClick) {
    FOnClick = &onClick;
    FClosed = false;
    win32ui::SetMessageBoxOwner(FWindow);
    ::ShowWindow(FApplicationWindow, SW_SHOWNOACTIVATE);
    ::ShowWindow(FWindow, SW_SHOWNORMAL);
    ::UpdateWindow(FWindow);
    if (!FControls.empty() && FControls.front().Description->TabOrder >= 0) ::SetFocus(FControls.front().Window);
    MSG message;
    while (!FClosed && ::GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (!::IsDialogMessageW(FWindow, &message)) {
            ::TranslateMessage(&message);
            ::DispatchMessageW(&message);
        }
    }
    FOnClick = nullptr;
    if (FError) std::rethrow_exception(std::exchange(FError, nullptr));
}

void TWin32FormView::Close() {
    FClosed = true;
    win32ui::SetMessageBoxOwner(nullptr);
    ::ShowWindow(FWindow, SW_HIDE);
    ::ShowWindow(FApplicationWindow, SW_HIDE);
    ::PostMessageW(FWindow, WM_NULL, 0, 0);  // wakes the loop in Run
}

void TWin32FormView::HandleWaitingMessages() {
    MSG message;
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            ::PostQuitMessage(static_cast<int>(message.wParam));
            return;
        }
        if (!::IsDialogMessageW(FWindow, &message)) {
            ::TranslateMessage(&message);
            ::DispatchMessageW(&message);
        }
    }
}

void TWin32FormView::SetPosition(std::string_view control, int position) {
    for (const TControl& c : FControls) {
        if (c.Description->Kind != ckProgressBar || c.Description->Name != control) continue;
        const int clamped = std::clamp(position, c.Description->Min, c.Description->Max);
        ::SendMessageW(c.Window, PBM_SETPOS, static_cast<WPARAM>(clamped), 0);
        ::UpdateWindow(c.Window);
    }
    HandleWaitingMessages();
}

void TWin32FormView::SetCursor(TCursor cursor) {
    FCursor = cursor;
    const bool busy = cursor == crHourGlass;
    for (const TControl& c : FControls)
        if (c.Description->Kind == ckBitBtn) ::EnableWindow(c.Window, !busy);
    ::EnableMenuItem(::GetSystemMenu(FWindow, FALSE), SC_CLOSE, MF_BYCOMMAND | (busy ? MF_GRAYED : MF_ENABLED));
    ::SetCursor(::LoadCursorW(nullptr, busy ? IDC_WAIT : IDC_ARROW));
    HandleWaitingMessages();
}

}  // namespace

bool OpenWindowDisplay() {
    const INITCOMMONCONTROLSEX controls = {sizeof(INITCOMMONCONTROLSEX), ICC_PROGRESS_CLASS | ICC_STANDARD_CLASSES};
    return ::InitCommonControlsEx(&controls) != FALSE;
}

std::unique_ptr<TFormView> CreateWindowFormView(const TFormDescription& form) {
    return std::make_unique<TWin32FormView>(form);
}

}  // namespace vorlane
