// frmMain as a plain Win32 window: the form design scaled from twips to the
// monitor's DPI, the system's message font shrunk until the captions and two
// text lines fit, message boxes owned by the window, files dropped on it
// (DragAcceptFiles), the About item in its system menu and an accelerator
// table for Ctrl+O and Ctrl+S.
#include "app/win32/win32_frm_main.h"

// <windows.h> first: the other Windows headers build on its types.
#include <windows.h>

#include <commctrl.h>
#include <shellapi.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "app/form_design.h"
#include "text/thousands_separator.h"
#include "text/wide_text.h"

namespace vk {
namespace {

constexpr wchar_t kClassName[] = L"VKStrutwise.frmMain";
// A fixed border: the window can be moved and minimised, not resized or maximised.
constexpr DWORD kWindowStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
constexpr int kIconResource = 1;
constexpr int kTwipsPerInch = 1440;
constexpr int kDesignDpi = 96;

// WM_COMMAND's notification code for a command from an accelerator.
constexpr WORD kFromAccelerator = 1;

// kControls is in tab order, and the ids follow it.
constexpr std::array<int, kControls.size()> kControlIds{kBtnLoadId, kBtnModId, kBtnSaveId, kText1Id};

int ToPixels(int twips, UINT dpi) { return MulDiv(twips, static_cast<int>(dpi), kTwipsPerInch); }
int ScaledFromDesign(int pixels, UINT dpi) { return MulDiv(pixels, static_cast<int>(dpi), kDesignDpi); }

// Tab leaves the multi-line text box for the next control, as in a dialog,
// instead of typing a tab character.
LRESULT CALLBACK TextBoxProc(HWND box, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR) {
    LRESULT result = DefSubclassProc(box, message, wParam, lParam);
    if (message == WM_GETDLGCODE) {
        const auto* key = reinterpret_cast<const MSG*>(lParam);
        if (wParam == VK_TAB || (key != nullptr && key->message == WM_KEYDOWN && key->wParam == VK_TAB)) {
            result &= ~static_cast<LRESULT>(DLGC_WANTTAB | DLGC_WANTALLKEYS);
        }
    }
    return result;
}

// The names in a drop, in UTF-8; releases the drop's memory.
std::vector<std::string> TakeDroppedFiles(HDROP drop) {
    std::vector<std::string> files;
    const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
        std::wstring name(DragQueryFileW(drop, i, nullptr, 0) + 1, L'\0');
        const UINT length = DragQueryFileW(drop, i, name.data(), static_cast<UINT>(name.size()));
        name.resize(length);
        files.push_back(Utf8FromWide(name));
    }
    DragFinish(drop);
    return files;
}

// Ctrl+O and Ctrl+S send the command of the Load and the Save button.
HACCEL CreateAccelerators() {
    std::array<ACCEL, 2> keys{{
        {FVIRTKEY | FCONTROL, 'O', kBtnLoadId},
        {FVIRTKEY | FCONTROL, 'S', kBtnSaveId},
    }};
    return CreateAcceleratorTableW(keys.data(), static_cast<int>(keys.size()));
}

void RegisterWindowClass(HINSTANCE instance, WNDPROC procedure) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = instance;
    // Null in programs without the icon resource, such as the tests.
    windowClass.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(kIconResource));
    windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
    windowClass.lpszClassName = kClassName;
    RegisterClassExW(&windowClass);  // fails harmlessly for a second window
}

LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace

class Win32FrmMain::Window final : public MainWindowView {
public:
    Window(TrackDocument& doc, CommonDialogService& dialogs, ThousandsSeparator thousandsSeparator)
        : logic_(doc, *this, dialogs,
                 thousandsSeparator ? std::move(thousandsSeparator) : ThousandsSeparator(UserThousandsSeparator)) {
        const INITCOMMONCONTROLSEX commonControls{sizeof(INITCOMMONCONTROLSEX), ICC_STANDARD_CLASSES};
        InitCommonControlsEx(&commonControls);
        const HINSTANCE instance = GetModuleHandleW(nullptr);
        RegisterWindowClass(instance, WindowProc);
        CreateWindowExW(0, kClassName, WideFromUtf8(kWindowCaption).c_str(), kWindowStyle, CW_USEDEFAULT, CW_USEDEFAULT,
                        CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, instance, this);
        for (std::size_t i = 0; i < kControls.size(); ++i) {
            controls_[i] = MakeControl(kControls[i], kControlIds[i], instance);
        }
        SetWindowSubclass(Control(kText1Id), TextBoxProc, 0, 0);
        SendMessageW(Control(kText1Id), EM_SETLIMITTEXT, 0, 0);  // no limit on typed text
        Layout(GetDpiForWindow(hwnd_), nullptr);
        focus_ = Control(kBtnLoadId);

        const HMENU systemMenu = GetSystemMenu(hwnd_, FALSE);
        AppendMenuW(systemMenu, MF_SEPARATOR, 0, nullptr);
        AppendMenuW(systemMenu, MF_STRING, kAboutCommandId, WideFromUtf8(kAboutMenuText).c_str());
        DragAcceptFiles(hwnd_, TRUE);
        accelerators_ = CreateAccelerators();
    }

    ~Window() override {
        if (hwnd_ != nullptr) {
            DestroyWindow(hwnd_);
        }
        if (font_ != nullptr) {
            DeleteObject(font_);
        }
        if (accelerators_ != nullptr) {
            DestroyAcceleratorTable(accelerators_);
        }
    }

    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
        switch (message) {
            case WM_COMMAND:
                if (HIWORD(wParam) == BN_CLICKED && Click(LOWORD(wParam))) {
                    return 0;
                }
                // A key does what its button does, and nothing while the button is disabled.
                if (HIWORD(wParam) == kFromAccelerator && lParam == 0) {
                    const HWND button = GetDlgItem(hwnd_, LOWORD(wParam));
                    if (button != nullptr && IsWindowEnabled(button)) {
                        Click(LOWORD(wParam));
                    }
                    return 0;
                }
                break;
            case WM_SYSCOMMAND:
                if ((wParam & 0xFFF0) == kAboutCommandId) {
                    logic_.ShowAbout();
                    return 0;
                }
                break;
            case WM_DROPFILES: logic_.OpenTrackFiles(TakeDroppedFiles(reinterpret_cast<HDROP>(wParam))); return 0;
            case WM_DPICHANGED: Layout(LOWORD(wParam), reinterpret_cast<const RECT*>(lParam)); return 0;
            case WM_ACTIVATE:
                // Give the keyboard focus back to the control that had it
                // before a dialog or another program took it.
                if (LOWORD(wParam) == WA_INACTIVE) {
                    focus_ = GetFocus();
                } else if (focus_ != nullptr && IsChild(hwnd_, focus_)) {
                    SetFocus(focus_);
                    return 0;
                }
                break;
            case WM_NCDESTROY:
                SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
                hwnd_ = nullptr;
                if (runningLoop_) {
                    PostQuitMessage(0);
                }
                return 0;
            default: break;
        }
        return DefWindowProcW(hwnd_, message, wParam, lParam);
    }

    void Attach(HWND hwnd) { hwnd_ = hwnd; }
    [[nodiscard]] HWND Hwnd() const { return hwnd_; }
    [[nodiscard]] const MainWindowLogic& Logic() const { return logic_; }
    void OpenFiles(const std::vector<std::string>& files) { logic_.OpenTrackFiles(files); }

    int RunMessageLoop() {
        runningLoop_ = true;
        MSG message{};
        int exitCode = 0;
        while (hwnd_ != nullptr) {
            const BOOL got = GetMessageW(&message, nullptr, 0, 0);
            if (got <= 0) {
                exitCode = got == 0 ? static_cast<int>(message.wParam) : 1;
                break;
            }
            Dispatch(message);
        }
        runningLoop_ = false;
        return exitCode;
    }

    void RunWaitingMessages() {
        MSG message{};
        while (hwnd_ != nullptr && PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT) {
                PostQuitMessage(static_cast<int>(message.wParam));  // left for the loop that waits for it
                return;
            }
            Dispatch(message);
        }
    }

private:
    void Dispatch(MSG& message) {
        if (TranslateAcceleratorW(hwnd_, accelerators_, &message) != 0) {
            return;
        }
        // Tab and arrow keys between the controls, and Alt with a caption's underlined letter.
        if (!IsDialogMessageW(hwnd_, &message)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }

    // ---- MainWindowView ----
    void SetStatusText(const std::string& text) override {
        SetWindowTextW(Control(kText1Id), WideFromUtf8(text).c_str());
    }

    void AppendStatusText(const std::string& text) override {
        const HWND box = Control(kText1Id);
        const int end = GetWindowTextLengthW(box);
        SendMessageW(box, EM_SETSEL, static_cast<WPARAM>(end), end);
        SendMessageW(box, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(WideFromUtf8(text).c_str()));
    }

    void RepaintStatusText() override {
        RedrawWindow(Control(kText1Id), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    }

    void SetOptimizeEnabled(bool enabled) override { EnableWindow(Control(kBtnModId), enabled ? TRUE : FALSE); }
    void SetSaveEnabled(bool enabled) override { EnableWindow(Control(kBtnSaveId), enabled ? TRUE : FALSE); }

    void ShowWarning(const WarningBox& box) override {
        std::string text = box.text;
        if (!box.informativeText.empty()) {
            text += "\r\n\r\n" + box.informativeText;
        }
        MessageBoxW(hwnd_, WideFromUtf8(text).c_str(), WideFromUtf8(box.caption).c_str(), MB_OK | MB_ICONEXCLAMATION);
    }

    void ShowInformation(const InformationBox& box) override {
        std::string text = box.text;
        if (!box.informativeText.empty()) {
            text += "\r\n\r\n" + box.informativeText;
        }
        MessageBoxW(hwnd_, WideFromUtf8(text).c_str(), WideFromUtf8(box.caption).c_str(), MB_OK | MB_ICONINFORMATION);
    }

    std::int32_t WindowHandle() override {
        // Window handles fit in 32 bits, also in 64-bit processes.
        return static_cast<std::int32_t>(reinterpret_cast<std::intptr_t>(hwnd_));
    }

    // ---- Controls and layout ----
    HWND MakeControl(const ControlDesign& design, int id, HINSTANCE instance) const {
        const bool isButton = id != kText1Id;
        const DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP |
                            (isButton ? DWORD{BS_PUSHBUTTON} : DWORD{ES_MULTILINE | ES_AUTOVSCROLL});
        const HWND control = CreateWindowExW(isButton ? 0 : WS_EX_CLIENTEDGE, isButton ? WC_BUTTONW : WC_EDITW,
                                             WideFromUtf8(design.text).c_str(), style, 0, 0, 0, 0, hwnd_,
                                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, nullptr);
        EnableWindow(control, design.enabled ? TRUE : FALSE);
        return control;
    }

    [[nodiscard]] HWND Control(int id) const { return controls_[static_cast<std::size_t>(id - kBtnLoadId)]; }

    bool Click(int id) {
        switch (id) {
            case kBtnLoadId: logic_.btnLoad_Click(); return true;
            case kBtnModId: logic_.btnMod_Click(); return true;
            case kBtnSaveId: logic_.btnSave_Click(); return true;
            default: return false;
        }
    }

    // Sizes the client area and places the controls for `dpi`; at a change
    // of monitor the window keeps the place that Windows suggests.
    void Layout(UINT dpi, const RECT* suggested) {
        RECT frame{0, 0, ToPixels(kClientWidthTwips, dpi), ToPixels(kClientHeightTwips, dpi)};
        AdjustWindowRectExForDpi(&frame, kWindowStyle, FALSE, 0, dpi);
        const UINT keepPlace = suggested == nullptr ? SWP_NOMOVE : 0;
        SetWindowPos(hwnd_, nullptr, suggested ? suggested->left : 0, suggested ? suggested->top : 0,
                     frame.right - frame.left, frame.bottom - frame.top, keepPlace | SWP_NOZORDER | SWP_NOACTIVATE);
        for (std::size_t i = 0; i < kControls.size(); ++i) {
            const ControlDesign& design = kControls[i];
            MoveWindow(controls_[i], ToPixels(design.left, dpi), ToPixels(design.top, dpi), ToPixels(design.width, dpi),
                       ToPixels(design.height, dpi), TRUE);
        }
        const HFONT previous = font_;
        font_ = FontThatFits(dpi);
        for (const HWND control : controls_) {
            SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font_), TRUE);
        }
        if (previous != nullptr) {
            DeleteObject(previous);
        }
    }

    // The controls were drawn for an 8-point font. The system's message font
    // may be larger or run wider, so go down a pixel at a time from it until
    // every caption and two lines of text fit.
    [[nodiscard]] HFONT FontThatFits(UINT dpi) const {
        NONCLIENTMETRICSW metrics{};
        metrics.cbSize = sizeof(metrics);
        SystemParametersInfoForDpi(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0, dpi);
        LOGFONTW font = metrics.lfMessageFont;
        const int smallest = ScaledFromDesign(8, dpi);
        const int largest = std::max(static_cast<int>(std::abs(font.lfHeight)), smallest);
        for (int pixels = largest;; --pixels) {
            font.lfHeight = -pixels;  // negative: the characters' height, not the cell's
            const HFONT candidate = CreateFontIndirectW(&font);
            if (pixels == smallest || Fits(candidate, dpi)) {
                return candidate;
            }
            DeleteObject(candidate);
        }
    }

    [[nodiscard]] bool Fits(HFONT font, UINT dpi) const {
        const HDC dc = GetDC(hwnd_);
        const HGDIOBJ previous = SelectObject(dc, font);
        // Room for the button's frame and a little space, so the text does not touch it.
        const int buttonMargins = ScaledFromDesign(12, dpi);
        bool fits = true;
        for (const int id : {kBtnLoadId, kBtnModId, kBtnSaveId}) {
            std::array<wchar_t, 64> caption{};
            const int length = GetWindowTextW(Control(id), caption.data(), static_cast<int>(caption.size()));
            // Measured as drawn: the "&" before the Alt key's letter is not shown.
            RECT extent{};
            DrawTextW(dc, caption.data(), length, &extent, DT_CALCRECT | DT_SINGLELINE);
            RECT button{};
            GetClientRect(Control(id), &button);
            fits = fits && extent.right + buttonMargins <= button.right;
        }
        TEXTMETRICW text{};
        GetTextMetricsW(dc, &text);
        RECT box{};
        GetClientRect(Control(kText1Id), &box);
        fits = fits && 2 * text.tmHeight <= box.bottom;
        SelectObject(dc, previous);
        ReleaseDC(hwnd_, dc);
        return fits;
    }

    MainWindowLogic logic_;
    HWND hwnd_ = nullptr;
    std::array<HWND, kControls.size()> controls_{};
    HFONT font_ = nullptr;
    HWND focus_ = nullptr;
    HACCEL accelerators_ = nullptr;
    bool runningLoop_ = false;
};

namespace {

LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* window = static_cast<Win32FrmMain::Window*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        window->Attach(hwnd);
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(window));
    }
    auto* window = reinterpret_cast<Win32FrmMain::Window*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    return window != nullptr ? window->HandleMessage(message, wParam, lParam)
                             : DefWindowProcW(hwnd, message, wParam, lParam);
}

}  // namespace

Win32FrmMain::Win32FrmMain(TrackDocument& doc, CommonDialogService& dialogs, ThousandsSeparator thousandsSeparator)
    : window_(std::make_unique<Window>(doc, dialogs, std::move(thousandsSeparator))) {}

Win32FrmMain::~Win32FrmMain() = default;

void Win32FrmMain::Show(int showCommand) {
    ShowWindow(window_->Hwnd(), showCommand);
    UpdateWindow(window_->Hwnd());
}

void Win32FrmMain::OpenFiles(const std::vector<std::string>& files) { window_->OpenFiles(files); }

int Win32FrmMain::RunMessageLoop() { return window_->RunMessageLoop(); }

void Win32FrmMain::RunWaitingMessages() { window_->RunWaitingMessages(); }

void* Win32FrmMain::Handle() const { return window_->Hwnd(); }

const MainWindowLogic& Win32FrmMain::Logic() const { return window_->Logic(); }

}  // namespace vk
