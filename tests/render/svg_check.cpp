// Parsing a support picture with pugixml into what the tests compare.
#include "tests/render/svg_check.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <sstream>

namespace vk::test {

namespace {

// Reads one number at `text[i]`, past any separators.
double Number(const std::string& text, std::size_t& i) {
    while (i < text.size() && (text[i] == ' ' || text[i] == ',')) ++i;
    // strtod reads up to the string's terminating null and stops at the first character that
    // cannot belong to the number, so "10V5" gives 10 and leaves `i` on the V for the command
    // loop.
    const char* begin = text.c_str() + i;
    char* end = nullptr;
    const double value = std::strtod(begin, &end);
    // When no number is there, `end` equals `begin` and `i` stays put; the test is marked failed
    // but parsing goes on with 0 as the value.
    EXPECT_NE(begin, end) << "a number expected at " << i << " in " << text.substr(i, 20);
    i += static_cast<std::size_t>(end - begin);
    return value;
}

}  // namespace

// `at` is the pen position carried from command to command: H and V change one coordinate and keep
// the other, h and v add to it. "M1 2h3v4" gives (1,2), (4,2), (4,6).
std::vector<Subpath> ParsePathData(const std::string& data) {
    std::vector<Subpath> paths;
    SvgPoint at;
    std::size_t i = 0;
    while (i < data.size()) {
        const char command = data[i++];
        if (command == ' ') continue;
        switch (command) {
            case 'M':
                at = {Number(data, i), 0};
                at.y = Number(data, i);
                paths.push_back({at});
                // The subpath already holds its starting point, so the shared push below the
                // switch must be skipped.
                continue;
            case 'L':
                at.x = Number(data, i);
                at.y = Number(data, i);
                break;
            case 'H': at.x = Number(data, i); break;
            case 'V': at.y = Number(data, i); break;
            case 'h': at.x += Number(data, i); break;
            case 'v': at.y += Number(data, i); break;
            // Closing adds no point, so a square drawn as M and three sides counts four points,
            // not five.
            case 'z': continue;
            default: ADD_FAILURE() << "unexpected path command '" << command << "'"; return paths;
        }
        // Guards the `back()` below, which is undefined on an empty vector.
        if (paths.empty()) {
            ADD_FAILURE() << "a path that does not start with M";
            return paths;
        }
        paths.back().push_back(at);
    }
    return paths;
}

SvgPicture::SvgPicture(const std::string& svg) {
    // load_buffer parses a private copy, so `svg` may be a temporary that dies after construction.
    const pugi::xml_parse_result result = doc_.load_buffer(svg.data(), svg.size());
    parsed_ = static_cast<bool>(result);
    error_ = result.description();
    std::istringstream box(doc_.child("svg").attribute("viewBox").as_string());
    // Starting at -1 makes a missing viewBox fail the checks below: extraction from an empty text
    // leaves all four numbers as they were.
    double x = -1;
    double y = -1;
    box >> x >> y >> width_ >> height_;
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
}

std::vector<Subpath> SvgPicture::lines(const char* cssClass) const {
    // The XPath compares the whole class attribute, so a path with two class names matches neither
    // of them alone.
    const pugi::xpath_node_set paths = doc_.select_nodes((std::string("//path[@class='") + cssClass + "']").c_str());
    EXPECT_LE(paths.size(), 1U) << "one path per class of line: " << cssClass;
    if (paths.empty()) return {};
    return ParsePathData(paths.first().node().attribute("d").as_string());
}

std::string SvgPicture::colour(const char* cssClass) const {
    const pugi::xpath_node_set paths = doc_.select_nodes((std::string("//path[@class='") + cssClass + "']").c_str());
    if (paths.empty()) return {};
    const pugi::xml_node path = paths.first().node();
    const std::string stroke = path.attribute("stroke").as_string();
    return stroke.empty() || stroke == "none" ? path.attribute("fill").as_string() : stroke;
}

std::vector<SvgPoint> SvgPicture::allPoints() const {
    std::vector<SvgPoint> points;
    for (const pugi::xpath_node& path : doc_.select_nodes("//path")) {
        for (const Subpath& sub : ParsePathData(path.node().attribute("d").as_string())) {
            points.insert(points.end(), sub.begin(), sub.end());
        }
    }
    for (const pugi::xpath_node& text : doc_.select_nodes("//text")) {
        // A text lacking x or y gets -1, which falls outside the view box and so fails a caller's
        // bounds check.
        points.push_back({text.node().attribute("x").as_double(-1), text.node().attribute("y").as_double(-1)});
    }
    return points;
}

std::vector<std::string> SvgPicture::texts(const char* cssClass) const {
    std::vector<std::string> found;
    for (const pugi::xpath_node& text : doc_.select_nodes((std::string("//text[@class='") + cssClass + "']").c_str())) {
        // The parser has already decoded entities, so an escaped `&lt;` comes back as a plain `<`.
        found.emplace_back(text.node().child_value());
    }
    return found;
}

}  // namespace vk::test
