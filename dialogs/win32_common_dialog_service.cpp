// The wide common dialogs filled from an OpenFileName. This file's own header
// comes first: it declares the project's OFN_* constants and GetOpenFileName
// members, which <commdlg.h> would otherwise turn into its macros.
#include "dialogs/win32_common_dialog_service.h"

// <windows.h> first: the other Windows headers build on its types.
#include <windows.h>

#include <commdlg.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <string>

#include "text/wide_text.h"

#undef GetOpenFileName
#undef GetSaveFileName

namespace vk {
namespace {

using WideBuffer = std::array<wchar_t, kDialogBufferLength>;

std::string_view TextBeforeZero(const DialogBuffer& buffer) {
    const auto* end = std::find(buffer.begin(), buffer.end(), '\0');
    return {buffer.data(), static_cast<std::size_t>(end - buffer.begin())};
}

// The text followed by zero characters; cut so that one zero always remains.
WideBuffer FilledWideBuffer(std::string_view utf8) {
    const std::wstring wide = WideFromUtf8(utf8);
    WideBuffer buffer{};
    std::copy_n(wide.begin(), std::min(wide.size(), buffer.size() - 1), buffer.begin());
    return buffer;
}

// False when the UTF-8 form and its closing zero do not fit in `room`
// bytes, as the dialogs fail when the caller's buffer is too small. A name
// of CJK characters takes three bytes each in UTF-8 against one UTF-16 unit.
bool ToBuffer(const WideBuffer& wide, DialogBuffer& buffer, std::uint32_t room) {
    const auto* end = std::find(wide.begin(), wide.end(), L'\0');
    const std::string utf8 = Utf8FromWide({wide.data(), static_cast<std::size_t>(end - wide.begin())});
    if (utf8.size() >= std::min<std::size_t>(room, buffer.size())) {
        return false;
    }
    buffer.fill('\0');
    std::memcpy(buffer.data(), utf8.data(), utf8.size());
    return true;
}

// Window handles fit in 32 bits, also in 64-bit processes; they are sign-extended back.
HWND OwnerOf(std::int32_t handle) { return reinterpret_cast<HWND>(static_cast<std::intptr_t>(handle)); }

std::int32_t Show(OpenFileName& ofn, bool save) {
    const std::wstring filter = WideFromUtf8(ofn.lpstrFilter);  // zero-separated, kept whole
    const std::wstring title = WideFromUtf8(ofn.lpstrTitle);
    const std::wstring defaultExt = WideFromUtf8(ofn.lpstrDefExt);
    const std::optional<std::wstring> initialDir =
        ofn.lpstrInitialDir ? std::optional(WideFromUtf8(*ofn.lpstrInitialDir)) : std::nullopt;
    WideBuffer file = FilledWideBuffer(TextBeforeZero(ofn.lpstrFile));
    WideBuffer fileTitle = FilledWideBuffer(TextBeforeZero(ofn.lpstrFileTitle));

    OPENFILENAMEW native{};
    native.lStructSize = sizeof(OPENFILENAMEW);  // 64-bit Windows shows no dialog for a smaller one
    native.hwndOwner = OwnerOf(ofn.hwndOwner);
    native.lpstrFilter = filter.empty() ? nullptr : filter.c_str();
    native.nFilterIndex = static_cast<DWORD>(ofn.nFilterIndex);
    native.lpstrFile = file.data();
    native.nMaxFile = std::min<DWORD>(ofn.nMaxFile, file.size());
    native.lpstrFileTitle = fileTitle.data();
    native.nMaxFileTitle = std::min<DWORD>(ofn.nMaxFileTitle, fileTitle.size());
    native.lpstrInitialDir = initialDir ? initialDir->c_str() : nullptr;
    native.lpstrTitle = title.c_str();
    native.Flags = static_cast<DWORD>(ofn.Flags);
    native.lpstrDefExt = defaultExt.empty() ? nullptr : defaultExt.c_str();

    const BOOL confirmed = save ? ::GetSaveFileNameW(&native) : ::GetOpenFileNameW(&native);
    if (confirmed == FALSE || !ToBuffer(file, ofn.lpstrFile, ofn.nMaxFile) ||
        !ToBuffer(fileTitle, ofn.lpstrFileTitle, ofn.nMaxFileTitle)) {
        return 0;
    }
    ofn.Flags = static_cast<std::int32_t>(native.Flags);
    ofn.nFilterIndex = static_cast<std::int32_t>(native.nFilterIndex);
    return 1;
}

}  // namespace

std::int32_t Win32CommonDialogService::GetOpenFileName(OpenFileName& ofn) { return Show(ofn, false); }

std::int32_t Win32CommonDialogService::GetSaveFileName(OpenFileName& ofn) { return Show(ofn, true); }

}  // namespace vk
