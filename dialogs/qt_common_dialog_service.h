// The common file dialogs on Qt: QFileDialog set up from an OpenFileName and
// its answer written back into it, as the Windows dialogs would.
#pragma once

#include <functional>

#include "dialogs/common_dialog_service.h"

class QFileDialog;

namespace vk {

class QtCommonDialogService final : public CommonDialogService {
public:
    // Shows a prepared dialog and returns its QDialog result. The default
    // runs it modally; tests pass a runner that answers it instead.
    using DialogRunner = std::function<int(QFileDialog&)>;

    explicit QtCommonDialogService(DialogRunner runner = {});

    std::int32_t GetOpenFileName(OpenFileName& ofn) override;
    std::int32_t GetSaveFileName(OpenFileName& ofn) override;

private:
    std::int32_t Show(OpenFileName& ofn, bool save);

    DialogRunner runner_;
};

}  // namespace vk
