// The common file dialogs on Windows: GetOpenFileNameW and GetSaveFileNameW
// filled from an OpenFileName and their answer written back into it.
#pragma once

#include "dialogs/common_dialog_service.h"

namespace vk {

// The wide ("W") dialogs, so that names outside the ANSI code page work: the
// OpenFileName's UTF-8 texts become UTF-16 on the way in and UTF-8 again on
// the way out. Windows is handed its own structure size, whatever
// `lStructSize` holds.
class Win32CommonDialogService final : public CommonDialogService {
public:
    std::int32_t GetOpenFileName(OpenFileName& ofn) override;
    std::int32_t GetSaveFileName(OpenFileName& ofn) override;
};

}  // namespace vk
