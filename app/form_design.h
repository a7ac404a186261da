// The design of the main window: caption, control positions in twips and the
// texts and enabled states at start. Any front end lays itself out from here.
#pragma once

#include <array>
#include <string_view>

namespace vk {

inline constexpr std::string_view kWindowCaption = "VK-Strutwise";
// Six blanks stand between "Strutwise" and "-coded".
inline constexpr std::string_view kBanner = "Varkosia - Strutwise      -coded by Tavrel";

// The item that the window adds to its system menu (Windows) or its own
// context menu (Qt).
inline constexpr std::string_view kAboutMenuText = "&About VK-Strutwise\u2026";

// A twip is 1/1440 inch: 15 twips make one pixel at 96 dots per inch.
inline constexpr int kTwipsPerPixelAt96Dpi = 15;
constexpr int TwipsToPixels(int twips) { return twips / kTwipsPerPixelAt96Dpi; }

inline constexpr int kClientWidthTwips = 5070;
inline constexpr int kClientHeightTwips = 1215;

struct ControlDesign {
    std::string_view name;
    int left, top, width, height;  // twips within the client area
    std::string_view text;         // caption ("&" marks the Alt key's letter), or the text at start
    bool enabled;                  // at start
};

// In tab order.
inline constexpr std::array<ControlDesign, 4> kControls{{
    {"btnLoad", 60, 60, 1575, 375, "&Load Track", true},
    {"btnMod", 1740, 60, 1575, 375, "&Optimize Supports", false},
    {"btnSave", 3420, 60, 1575, 375, "&Save Track", false},
    {"Text1", 120, 600, 4815, 495, kBanner, true},
}};

}  // namespace vk
