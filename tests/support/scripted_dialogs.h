// A common dialog service that shows nothing: it keeps what each dialog was
// asked to show and answers as the test scripted it.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "dialogs/common_dialog_service.h"

namespace vk::test {

class ScriptedDialogs final : public CommonDialogService {
public:
    using Answer = std::function<std::int32_t(OpenFileName&)>;

    std::optional<OpenFileName> lastOpen;  // as the last open dialog was asked to show
    std::optional<OpenFileName> lastSave;
    Answer answer = Cancel();

    std::int32_t GetOpenFileName(OpenFileName& ofn) override {
        lastOpen = ofn;
        return answer(ofn);
    }
    std::int32_t GetSaveFileName(OpenFileName& ofn) override {
        lastSave = ofn;
        return answer(ofn);
    }

    // The user leaves the dialog without choosing.
    static Answer Cancel() {
        return [](OpenFileName&) { return 0; };
    }

    // The user confirms `path`; the bare name is what follows the last "/".
    static Answer Choose(const std::string& path) {
        return [path](OpenFileName& ofn) {
            Write(ofn.lpstrFile, path);
            Write(ofn.lpstrFileTitle, path.substr(path.find_last_of('/') + 1));
            return 1;
        };
    }

    static void Write(DialogBuffer& buffer, const std::string& text) {
        buffer.fill('\0');
        std::copy(text.begin(), text.end(), buffer.begin());
    }
};

// The text of a dialog buffer up to its first zero character.
inline std::string BufferText(const DialogBuffer& buffer) {
    return std::string(buffer.begin(), std::find(buffer.begin(), buffer.end(), '\0'));
}

}  // namespace vk::test
