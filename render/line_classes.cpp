// The legend's classes of lines and the class of each tube.
#include "render/line_classes.h"

#include <iterator>
#include <utility>

#include "render/svg_text.h"

namespace vk {

namespace {

constexpr double kFoundationSide = 4;

// Okabe–Ito colours, which viewers with any common colour blindness can tell
// apart, without its yellow, which is hard to see on white.
constexpr std::string_view kTypeColours[] = {"#0072B2", "#E69F00", "#009E73", "#CC79A7", "#D55E00", "#56B4E9"};
constexpr std::string_view kOtherTypesColour = "#7F7F7F";
constexpr std::string_view kUntouchedColour = "#A6A6A6";
constexpr std::string_view kSurvivorColour = "#D55E00";
constexpr std::string_view kAbsorbedColour = "#56B4E9";
constexpr std::string_view kFoundationColour = "#000000";
constexpr std::string_view kFreeNodeColour = "#4D4D4D";

// The colour is kept as a view, so it must point to text that outlives the class, as the constants
// above do.
LineClass TubeLines(std::string cssClass, std::string label, std::string_view colour, double width = 1.2,
                    bool dashed = false) {
    return {std::move(cssClass), std::move(label), colour, width, dashed, Sample::Line, {}, 0};
}

}  // namespace

// Round caps show a tube seen end-on as a dot; dashes keep butt caps, which
// round ones would close up.
std::string Attributes(const LineClass& lines, double scale) {
    std::string text;
    // A square's size is in its path data, so `scale` has no effect here and the caller of
    // AppendSquare must apply it.
    if (lines.sample == Sample::Square) {
        text = "fill=\"" + std::string(lines.colour) + "\" stroke=\"none\"";
        return text;
    }
    text = "fill=\"none\" stroke=\"" + std::string(lines.colour) + "\" stroke-width=\"";
    AppendLength(text, lines.width * scale);
    text += '"';
    if (!lines.dashed) return text + " stroke-linecap=\"round\"";
    text += " stroke-dasharray=\"";
    AppendLength(text, lines.width * scale);
    text += ' ';
    // The gap is 0.6 of the dash: width 5 at scale 0.5 gives dashes of 2.5 and gaps of 1.5.
    AppendLength(text, lines.width * scale * 0.6);
    return text + '"';
}

void AppendSquare(std::string& data, double x, double y, double side) {
    data += 'M';
    AppendCoordinate(data, x - side / 2);
    data += ' ';
    AppendCoordinate(data, y - side / 2);
    // The side is formatted once and reused, so that all sides match after rounding. A side of 4
    // around (10, 10) starts at (8, 8) and goes 4 right, 4 down and 4 back. The minus sign is
    // written by hand, so `side` must not be negative.
    std::string step;
    AppendLength(step, side);
    data += 'h' + step + 'v' + step + "h-" + step + 'z';
}

LineClass FoundationMarks() {
    return {"foundations", "foundations", kFoundationColour, kFoundationSide, false, Sample::Square, {}, 0};
}

LineClass FreeNodeMarks() { return {"free-nodes", "free nodes", kFreeNodeColour, 2.4, false, Sample::Dot, {}, 0}; }

TubeClasses::TubeClasses(const TrackDocument& doc, const TubeChanges* changes) : changes_(changes) {
    // The order is fixed: forTube picks 0 or 2 and absorbed() picks 1. It is also the drawing
    // order, so merged tubes cover the absorbed ones.
    if (changes != nullptr) {
        classes_.push_back(TubeLines("untouched", "untouched", kUntouchedColour));
        classes_.push_back(
            TubeLines("absorbed", "absorbed, dashed beneath the tube that took them over", kAbsorbedColour, 5, true));
        classes_.push_back(TubeLines("merged", "merged: took over absorbed tubes", kSurvivorColour, 2));
        return;
    }
    // The map sorts the types, so colours go by ascending type number, not by the tubes' order in
    // the list.
    std::map<std::int32_t, std::size_t> types;
    for (const SupportTube& tube : doc.tube.tubes) types.emplace(tube.tubeType, 0);
    std::size_t colour = 0;
    for (auto& [type, index] : types) {
        if (colour < std::size(kTypeColours)) {
            index = classes_.size();
            classes_.push_back(TubeLines("tube-type-" + std::to_string(type), "tube type " + std::to_string(type),
                                         kTypeColours[colour]));
            ++colour;
        } else {
            // With eight types, the first six take classes 0 to 5, the seventh creates class 6 and
            // the eighth reuses it.
            if (other_ == kNone) {
                other_ = classes_.size();
                classes_.push_back(TubeLines("tube-type-other", "other tube types", kOtherTypesColour));
            }
            index = other_;
        }
    }
    typeClass_ = std::move(types);
}

}  // namespace vk
