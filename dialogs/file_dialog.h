// The open and save dialogs as the window calls them: plain parameters in,
// the user's choice back in the same (by-reference) parameters. The dialog
// itself is shown by the CommonDialogService passed first.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "dialogs/common_dialog_service.h"

namespace vk {

// Returns true when the user chose a file; then FileName holds its full
// path, FileTitle its bare name, Flags and FilterIndex what the dialog left,
// and ReadOnly is true if the read-only box was ticked (never set to false
// here). On cancel or failure FileName and FileTitle are empty, Flags is 0
// and FilterIndex is left as it was. FileName and FileTitle should be shorter
// than 260 characters; longer ones are cut to fit the dialog's buffers.
bool ShowOpenDialog(CommonDialogService& service, std::string& FileName, std::string& FileTitle, bool FileMustExist,
                    bool& ReadOnly, bool HideReadOnly, const std::string& Filter, std::int32_t& FilterIndex,
                    const std::optional<std::string>& InitDir, const std::string& DialogTitle,
                    const std::string& DefaultExt, std::int32_t OwnerWindow, std::int32_t& Flags);

// As ShowOpenDialog, for a file name to save to. With OverwritePrompt the
// dialog asks before an existing file is chosen.
bool ShowSaveDialog(CommonDialogService& service, std::string& FileName, std::string& FileTitle, bool OverwritePrompt,
                    const std::string& Filter, std::int32_t& FilterIndex, const std::optional<std::string>& InitDir,
                    const std::string& DialogTitle, const std::string& DefaultExt, std::int32_t OwnerWindow,
                    std::int32_t& Flags);

}  // namespace vk
