// Reading back a support picture with a real XML parser: the view box, the
// points of every path by class, and the texts by class.
#pragma once

#include <pugixml.hpp>

#include <string>
#include <vector>

namespace vk::test {

struct SvgPoint {
    double x = 0;
    double y = 0;
};

using Subpath = std::vector<SvgPoint>;

class SvgPicture {
public:
    explicit SvgPicture(const std::string& svg);

    [[nodiscard]] bool parsed() const { return parsed_; }
    [[nodiscard]] std::string parseError() const { return error_; }
    [[nodiscard]] double width() const { return width_; }  // of the view box
    [[nodiscard]] double height() const { return height_; }

    // The subpaths of the one path of class `cssClass`; empty when there is
    // no such path. Fails the test when the class has more than one path.
    [[nodiscard]] std::vector<Subpath> lines(const char* cssClass) const;

    // The stroke colour of the one path of class `cssClass`, or its fill
    // where it has no stroke; empty when there is no such path.
    [[nodiscard]] std::string colour(const char* cssClass) const;

    // Every point of every path, legend and scale bar included, and the
    // anchor of every text.
    [[nodiscard]] std::vector<SvgPoint> allPoints() const;

    // The texts of class `cssClass`, in document order.
    [[nodiscard]] std::vector<std::string> texts(const char* cssClass) const;

private:
    pugi::xml_document doc_;
    bool parsed_ = false;
    std::string error_;
    double width_ = 0;
    double height_ = 0;
};

// The subpaths of a path's d attribute, for the commands that the pictures
// use: M, L, H, V (absolute), h, v (relative), z.
std::vector<Subpath> ParsePathData(const std::string& data);

}  // namespace vk::test
