// The request and answer of one common file dialog, laid out like the ANSI
// OPENFILENAME structure so that a native front end can copy it field by
// field. Texts are single-byte strings; `lpstrFilter` holds its description
// and pattern pairs separated and ended by zero characters.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace vk {

inline constexpr std::int32_t OFN_READONLY = 0x1;
inline constexpr std::int32_t OFN_OVERWRITEPROMPT = 0x2;
inline constexpr std::int32_t OFN_HIDEREADONLY = 0x4;
inline constexpr std::int32_t OFN_ENABLEHOOK = 0x20;
inline constexpr std::int32_t OFN_ENABLETEMPLATE = 0x40;
inline constexpr std::int32_t OFN_FILEMUSTEXIST = 0x1000;

// Room for a path and its closing zero character, as the dialogs are given it.
inline constexpr std::size_t kDialogBufferLength = 260;
using DialogBuffer = std::array<char, kDialogBufferLength>;

// Every member starts at zero or null; the dialog functions fill what they use.
struct OpenFileName {
    std::uint32_t lStructSize = 0;
    std::int32_t hwndOwner = 0;  // 0: no owner window
    std::int32_t hInstance = 0;
    std::string lpstrFilter;
    const char* lpstrCustomFilter = nullptr;
    std::uint32_t nMaxCustFilter = 0;
    std::int32_t nFilterIndex = 0;  // 1-based
    DialogBuffer lpstrFile{};       // in: initial name; out: chosen path
    std::uint32_t nMaxFile = 0;
    DialogBuffer lpstrFileTitle{};  // out: chosen name without its folder
    std::uint32_t nMaxFileTitle = 0;
    std::optional<std::string> lpstrInitialDir;  // none: the system chooses
    std::string lpstrTitle;
    std::int32_t Flags = 0;
    std::uint16_t nFileOffset = 0;
    std::uint16_t nFileExtension = 0;
    std::string lpstrDefExt;  // without the point
    std::int32_t lCustData = 0;
    const void* lpfnHook = nullptr;
    const char* lpTemplateName = nullptr;
};

}  // namespace vk
