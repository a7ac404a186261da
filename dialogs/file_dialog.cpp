// ShowOpenDialog and ShowSaveDialog: the flags, the structure handed to the
// dialog service and the answer taken back from it.
#include "dialogs/file_dialog.h"

#include <algorithm>
#include <cstring>

#include "dialogs/dialog_filter.h"

namespace vk {
namespace {

// A hook procedure or a dialog template is never requested, whatever the caller passed.
constexpr std::int32_t kNeverRequested = OFN_ENABLEHOOK | OFN_ENABLETEMPLATE;

// The text followed by zero characters up to the buffer's end; always at
// least one zero character remains.
DialogBuffer FilledBuffer(const std::string& text) {
    DialogBuffer buffer{};
    const auto length = std::min(text.size(), buffer.size() - 1);
    std::memcpy(buffer.data(), text.data(), length);
    return buffer;
}

// The characters before the first zero character (the whole buffer if none).
std::string TextBeforeZero(const DialogBuffer& buffer) {
    const auto* end = std::find(buffer.begin(), buffer.end(), '\0');
    return std::string(buffer.begin(), end);
}

OpenFileName BuildStructure(const std::string& FileName, const std::string& FileTitle, const std::string& Filter,
                            std::int32_t FilterIndex, const std::optional<std::string>& InitDir,
                            const std::string& DialogTitle, const std::string& DefaultExt, std::int32_t OwnerWindow,
                            std::int32_t flags) {
    OpenFileName ofn;
    ofn.lStructSize = 76;  // the structure without the members later system versions appended
    ofn.hwndOwner = OwnerWindow == -1 ? 0 : OwnerWindow;
    ofn.lpstrFilter = ConvertDialogFilter(Filter);
    ofn.nFilterIndex = FilterIndex;
    ofn.lpstrFile = FilledBuffer(FileName);
    ofn.nMaxFile = kDialogBufferLength;
    ofn.lpstrFileTitle = FilledBuffer(FileTitle);
    ofn.nMaxFileTitle = kDialogBufferLength;
    ofn.lpstrInitialDir = InitDir;
    ofn.lpstrTitle = DialogTitle;
    ofn.Flags = flags;
    ofn.lpstrDefExt = DefaultExt;
    return ofn;
}

// Hands the structure's answer back to the caller's parameters.
bool TakeAnswer(std::int32_t answer, const OpenFileName& ofn, std::string& FileName, std::string& FileTitle,
                std::int32_t& FilterIndex, std::int32_t& Flags) {
    if (answer != 1) {
        FileName.clear();
        FileTitle.clear();
        Flags = 0;
        return false;
    }
    FileName = TextBeforeZero(ofn.lpstrFile);
    FileTitle = TextBeforeZero(ofn.lpstrFileTitle);
    Flags = ofn.Flags;
    FilterIndex = ofn.nFilterIndex;
    return true;
}

}  // namespace

bool ShowOpenDialog(CommonDialogService& service, std::string& FileName, std::string& FileTitle, bool FileMustExist,
                    bool& ReadOnly, bool HideReadOnly, const std::string& Filter, std::int32_t& FilterIndex,
                    const std::optional<std::string>& InitDir, const std::string& DialogTitle,
                    const std::string& DefaultExt, std::int32_t OwnerWindow, std::int32_t& Flags) {
    std::int32_t flags = Flags & ~kNeverRequested;
    if (FileMustExist) {
        flags |= OFN_FILEMUSTEXIST;
    }
    if (ReadOnly) {
        flags |= OFN_READONLY;
    }
    if (HideReadOnly) {
        flags |= OFN_HIDEREADONLY;
    }
    OpenFileName ofn =
        BuildStructure(FileName, FileTitle, Filter, FilterIndex, InitDir, DialogTitle, DefaultExt, OwnerWindow, flags);
    const std::int32_t answer = service.GetOpenFileName(ofn);
    if (!TakeAnswer(answer, ofn, FileName, FileTitle, FilterIndex, Flags)) {
        return false;
    }
    if ((Flags & OFN_READONLY) != 0) {
        ReadOnly = true;
    }
    return true;
}

bool ShowSaveDialog(CommonDialogService& service, std::string& FileName, std::string& FileTitle, bool OverwritePrompt,
                    const std::string& Filter, std::int32_t& FilterIndex, const std::optional<std::string>& InitDir,
                    const std::string& DialogTitle, const std::string& DefaultExt, std::int32_t OwnerWindow,
                    std::int32_t& Flags) {
    std::int32_t flags = (Flags & ~kNeverRequested) | OFN_HIDEREADONLY;
    if (OverwritePrompt) {
        flags |= OFN_OVERWRITEPROMPT;
    }
    OpenFileName ofn =
        BuildStructure(FileName, FileTitle, Filter, FilterIndex, InitDir, DialogTitle, DefaultExt, OwnerWindow, flags);
    const std::int32_t answer = service.GetSaveFileName(ofn);
    return TakeAnswer(answer, ofn, FileName, FileTitle, FilterIndex, Flags);
}

}  // namespace vk
