// Small pieces of SVG text: escaped character data and page coordinates.
#pragma once

#include <string>
#include <string_view>

namespace vk {

// `text` as XML character data or attribute value: markup characters become
// entities, and bytes that are not valid UTF-8 or are control characters
// become U+FFFD, so any file name gives a well-formed document.
std::string XmlText(std::string_view text);

// Appends `value` rounded to a tenth, without a trailing ".0": a tenth of a
// page unit is below what any screen shows at the picture's own size.
void AppendCoordinate(std::string& out, double value);

// Appends `value` rounded to a hundredth, without trailing zeros: for stroke
// widths and marker sizes, which shrink below a page unit on dense pictures.
void AppendLength(std::string& out, double value);

}  // namespace vk
