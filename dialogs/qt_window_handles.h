// Owner-window handles for the dialogs on Qt: small positive numbers that
// stand for a top-level widget, the way a window handle does on Windows.
#pragma once

#include <cstdint>

class QWidget;

namespace vk {

// The handle of `window`, the same on every call for the same widget.
std::int32_t WindowHandleOf(QWidget* window);

// The widget of a handle, or nullptr for 0, -1, an unknown handle or a
// widget that no longer exists.
QWidget* WindowOfHandle(std::int32_t handle);

}  // namespace vk
