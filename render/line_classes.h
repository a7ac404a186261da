// The classes of lines in a support picture: one SVG path each, with its
// colour, its widths and its row in the legend, and which class each tube
// goes to.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "render/change_tracker.h"
#include "trackio/document.h"

namespace vk {

// How the legend shows a class: a stroke, a filled square or a dot.
enum class Sample { Line, Square, Dot };

// One path of the picture and its row in the legend.
struct LineClass {
    std::string cssClass;
    std::string label;  // the legend's text before the count
    std::string_view colour;
    double width = 1.2;  // stroke width, or the side of a square, at full size
    bool dashed = false;
    Sample sample = Sample::Line;
    std::string data;  // the path's d attribute
    std::int64_t count = 0;
};

// The path's drawing attributes with every size times `scale`, so that a
// dense drawing can use thinner lines than its legend.
std::string Attributes(const LineClass& lines, double scale);

// Appends a square of side `side` centred on (x, y) to path data.
void AppendSquare(std::string& data, double x, double y, double side);

// Foundations as black squares and free nodes as dark grey dots.
LineClass FoundationMarks();
LineClass FreeNodeMarks();

// The classes of tube lines and which one each tube goes to.
class TubeClasses {
public:
    // Without `changes`, one class per tube type (six colours, then one
    // class for all further types); with them, untouched, absorbed and merged.
    TubeClasses(const TrackDocument& doc, const TubeChanges* changes);

    // The class of tube `position` of the document's list.
    LineClass& forTube(std::size_t position, const SupportTube& tube) {
        if (changes_ != nullptr) {
            const bool merged = position < changes_->absorbedOthers.size() && changes_->absorbedOthers[position] != 0;
            return classes_[merged ? 2 : 0];
        }
        return classes_[typeClass_.at(tube.tubeType)];
    }
    LineClass& absorbed() { return classes_[1]; }

    std::vector<LineClass>& all() { return classes_; }

private:
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    const TubeChanges* changes_;
    std::vector<LineClass> classes_;
    std::map<std::int32_t, std::size_t> typeClass_;
    std::size_t other_ = kNone;
};

}  // namespace vk
