// The platform's open and save dialogs, behind an interface so that the
// dialog functions run unchanged over Windows, Qt or a test's scripted answers.
#pragma once

#include <cstdint>

#include "dialogs/open_file_name.h"

namespace vk {

class CommonDialogService {
public:
    virtual ~CommonDialogService() = default;

    // Show the modal dialog that `ofn` describes. Return 1 when the user
    // confirmed a file, after writing the zero-terminated full path into
    // `lpstrFile`, the bare name into `lpstrFileTitle` and updating `Flags`
    // and `nFilterIndex`. Any other value means cancelled or failed.
    virtual std::int32_t GetOpenFileName(OpenFileName& ofn) = 0;
    virtual std::int32_t GetSaveFileName(OpenFileName& ofn) = 0;
};

}  // namespace vk
