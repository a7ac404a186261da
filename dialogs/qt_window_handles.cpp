// The table of top-level widgets behind the small window handles.
#include "dialogs/qt_window_handles.h"

#include <QPointer>
#include <QWidget>

#include <vector>

namespace vk {
namespace {

// Handle h stands for entry h - 1. Widgets are few and live as long as the
// program, so entries are never reused.
std::vector<QPointer<QWidget>>& Windows() {
    static std::vector<QPointer<QWidget>> windows;
    return windows;
}

}  // namespace

std::int32_t WindowHandleOf(QWidget* window) {
    auto& windows = Windows();
    for (std::size_t i = 0; i < windows.size(); ++i) {
        if (windows[i] == window) {
            return static_cast<std::int32_t>(i + 1);
        }
    }
    windows.emplace_back(window);
    return static_cast<std::int32_t>(windows.size());
}

QWidget* WindowOfHandle(std::int32_t handle) {
    const auto& windows = Windows();
    if (handle < 1 || static_cast<std::size_t>(handle) > windows.size()) {
        return nullptr;
    }
    return windows[static_cast<std::size_t>(handle) - 1].data();
}

}  // namespace vk
