// Writing the SVG text of a support picture: frame, lines by class, marks,
// legend and scale bar.
#include "render/support_picture.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "optimizer/optimization_report.h"
#include "render/line_classes.h"
#include "render/page_frame.h"
#include "render/projected_nodes.h"
#include "render/svg_text.h"

namespace vk {

namespace {

// Page layout, in page units (pixels at the picture's own size).
constexpr double kMargin = 20;
constexpr double kMaxDrawingWidth = 1200;
constexpr double kMaxDrawingHeight = 900;
constexpr double kMinDrawingSide = 160;
constexpr double kMinPageWidth = 640;
constexpr double kTitleHeight = 26;
constexpr double kLineHeight = 18;
constexpr double kLegendRow = 20;

std::string Count(std::int64_t n, std::string_view one, std::string_view many) {
    return FormatSupportCount(n, ",") + " " + std::string(n == 1 ? one : many);
}

void AppendPoint(std::string& data, const PageFrame& frame, PagePoint p) {
    AppendCoordinate(data, frame.pageX(p));
    data += ' ';
    AppendCoordinate(data, frame.pageY(p));
}

void AppendLine(LineClass& lines, const PageFrame& frame, PagePoint a, PagePoint b) {
    lines.data += 'M';
    AppendPoint(lines.data, frame, a);
    lines.data += 'L';
    AppendPoint(lines.data, frame, b);
    ++lines.count;
}

std::vector<std::string> Notes(const TrackDocument& doc, const ProjectedNodes& nodes, const LeftOutTubes& leftOut) {
    std::vector<std::string> notes;
    if (doc.tube.tubes.empty()) notes.emplace_back("This track has no support tubes.");
    if (nodes.extent.empty) {
        notes.emplace_back("There is no node to draw.");
    } else if (nodes.extent.minX == nodes.extent.maxX && nodes.extent.minUp == nodes.extent.maxUp) {
        notes.emplace_back("Everything drawn lies on one point in this view.");
    }
    if (nodes.leftOut > 0) {
        notes.push_back(Count(nodes.leftOut, "node", "nodes") + " left out: a position that is not a finite number.");
    }
    if (leftOut.namingNoNode > 0) {
        notes.push_back(Count(leftOut.namingNoNode, "tube", "tubes") + " left out: an end names no node.");
    }
    if (leftOut.onLeftOutNode > 0) {
        notes.push_back(Count(leftOut.onLeftOutNode, "tube", "tubes") +
                        " left out: an end sits on a node that is left out.");
    }
    return notes;
}

void AppendText(std::string& svg, double x, double y, std::string_view attributes, std::string_view text) {
    svg += "<text x=\"";
    AppendCoordinate(svg, x);
    svg += "\" y=\"";
    AppendCoordinate(svg, y);
    svg += "\" ";
    svg += attributes;
    svg += '>';
    svg += XmlText(text);
    svg += "</text>\n";
}

// Legend samples are drawn at full size, whatever the drawing's scale.
void AppendLegendSample(std::string& svg, const LineClass& lines, double x, double y) {
    std::string data;
    switch (lines.sample) {
        case Sample::Line:
            data = 'M';
            AppendCoordinate(data, x);
            data += ' ';
            AppendCoordinate(data, y);
            data += "h28";
            break;
        case Sample::Square: AppendSquare(data, x + 14, y, lines.width); break;
        case Sample::Dot:
            data = 'M';
            AppendCoordinate(data, x + 14);
            data += ' ';
            AppendCoordinate(data, y);
            data += "h0";
            break;
    }
    svg += "<path class=\"legend-sample\" " + Attributes(lines, 1) + " d=\"" + data + "\"/>\n";
}

void AppendScaleBar(std::string& svg, const PageFrame& frame, double right, double top) {
    const double length = ScaleBarLength(frame.width / 4 / frame.scale);
    const double width = length * frame.scale;
    const double left = right - width;
    const double y = top + 14;
    svg += "<path class=\"scale-bar\" fill=\"none\" stroke=\"#1A1A1A\" stroke-width=\"1.5\" d=\"M";
    AppendCoordinate(svg, left);
    svg += ' ';
    AppendCoordinate(svg, y - 5);
    svg += "v5H";
    AppendCoordinate(svg, right);
    svg += "v-5\"/>\n";
    // 1, 2 or 5 times a power of ten, in the shortest form that reads back
    // the same, whatever the locale: "0.05", "2000".
    char buffer[32];
    std::string label(buffer, std::to_chars(buffer, buffer + sizeof buffer, length).ptr);
    label += length == 1 ? " track unit" : " track units";
    AppendText(svg, right, y + 16, "font-size=\"13\" text-anchor=\"end\"", label);
}

// How much to shrink lines and marks so that a dense drawing does not turn
// into one dark blot: full size while the marks are 12 page units apart or
// more on average, down to a fifth of it.
double MarkScale(const PageFrame& frame, const TrackDocument& doc, const ProjectedNodes& nodes,
                 const LeftOutTubes& leftOut) {
    const auto tubes =
        static_cast<double>(doc.tube.tubes.size()) - static_cast<double>(leftOut.namingNoNode + leftOut.onLeftOutNode);
    const double nodeCount = static_cast<double>(nodes.foundations.size() + nodes.freeNodes.size() - nodes.leftOut);
    const double marks = std::max(1.0, tubes + nodeCount);
    const double spacing = std::sqrt(frame.width * frame.height / marks);
    return std::clamp(spacing / 12, 0.2, 1.0);
}

std::string Title(const TrackDocument& doc, const PictureOptions& options, const TubeChanges* changes) {
    const auto count = [](const auto& list, std::string_view one, std::string_view many) {
        return Count(static_cast<std::int64_t>(list.size()), one, many);
    };
    std::string title = options.name.empty() ? std::string("Track") : options.name;
    if (changes != nullptr) {
        title += " after " + Count(changes->runs, "optimizer run", "optimizer runs") + ": " +
                 Count(changes->tubesBefore, "tube", "tubes") + " before, " +
                 FormatSupportCount(static_cast<std::int64_t>(doc.tube.tubes.size()), ",") + " after";
        return title;
    }
    return title + ": " + count(doc.tube.tubes, "tube", "tubes") + ", " +
           count(doc.fund.foundations, "foundation", "foundations") + ", " +
           count(doc.fren.freeNodes, "free node", "free nodes");
}

// The first pass: which tubes cannot be drawn, for the notes that size the header.
LeftOutTubes FindLeftOutTubes(const TrackDocument& doc, const ProjectedNodes& nodes, const TubeChanges* changes) {
    LeftOutTubes leftOut;
    PagePoint a;
    PagePoint b;
    for (const SupportTube& tube : doc.tube.tubes) TubeEnds(nodes, tube, a, b, leftOut);
    if (changes != nullptr) {
        for (const SupportTube& tube : changes->absorbed) TubeEnds(nodes, tube, a, b, leftOut);
    }
    return leftOut;
}

struct PageLayout {
    PageFrame frame;  // where the drawing goes
    double width = 0;
    double legendTop = 0;
    double height = 0;
};

// The drawing sits under a header of the title, the caption and one line per
// note, centred on a page no narrower than kMinPageWidth; the legend has one
// row per class of line.
PageLayout LayOutPage(const ProjectedNodes& nodes, std::size_t noteCount, std::size_t classCount) {
    const double headerHeight = kMargin + kTitleHeight + kLineHeight * static_cast<double>(1 + noteCount) + 8;
    PageLayout page;
    page.frame = FitExtent(nodes.extent, 0, headerHeight, kMaxDrawingWidth, kMaxDrawingHeight, kMinDrawingSide);
    page.width = std::max(page.frame.width, kMinPageWidth) + 2 * kMargin;
    page.frame.left = (page.width - page.frame.width) / 2;
    page.legendTop = page.frame.top + page.frame.height + 16;
    page.height = page.legendTop + kLegendRow * static_cast<double>(classCount) + kMargin;
    return page;
}

// The second pass: every drawable tube into its class's path, the absorbed
// ones first so that the tubes that absorbed them are drawn over them.
void DrawTubes(const TrackDocument& doc, const TubeChanges* changes, const ProjectedNodes& nodes,
               const PageFrame& frame, TubeClasses& tubeClasses) {
    LeftOutTubes ignored;
    PagePoint a;
    PagePoint b;
    if (changes != nullptr) {
        for (const SupportTube& tube : changes->absorbed) {
            if (TubeEnds(nodes, tube, a, b, ignored)) AppendLine(tubeClasses.absorbed(), frame, a, b);
        }
    }
    for (std::size_t i = 0; i < doc.tube.tubes.size(); ++i) {
        const SupportTube& tube = doc.tube.tubes[i];
        if (TubeEnds(nodes, tube, a, b, ignored)) AppendLine(tubeClasses.forTube(i, tube), frame, a, b);
    }
}

LineClass DrawFoundations(const ProjectedNodes& nodes, const PageFrame& frame, double scale) {
    LineClass foundations = FoundationMarks();
    for (std::size_t i = 0; i < nodes.foundations.size(); ++i) {
        if (nodes.foundationDrawn[i] == 0) continue;
        AppendSquare(foundations.data, frame.pageX(nodes.foundations[i]), frame.pageY(nodes.foundations[i]),
                     foundations.width * scale);
        ++foundations.count;
    }
    return foundations;
}

// A zero-length line with round caps is a dot: one path holds them all.
LineClass DrawFreeNodes(const ProjectedNodes& nodes, const PageFrame& frame) {
    LineClass freeNodes = FreeNodeMarks();
    for (std::size_t i = 0; i < nodes.freeNodes.size(); ++i) {
        if (nodes.freeNodeDrawn[i] == 0) continue;
        freeNodes.data += 'M';
        AppendPoint(freeNodes.data, frame, nodes.freeNodes[i]);
        freeNodes.data += "h0";
        ++freeNodes.count;
    }
    return freeNodes;
}

// The document's opening tag, its title and white background, then the
// title, the view's caption and the notes written on the page.
void AppendHeader(std::string& svg, const PageLayout& page, const std::string& title, View view,
                  const std::vector<std::string>& notes) {
    svg += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"";
    AppendCoordinate(svg, page.width);
    svg += "\" height=\"";
    AppendCoordinate(svg, page.height);
    svg += "\" viewBox=\"0 0 ";
    AppendCoordinate(svg, page.width);
    svg += ' ';
    AppendCoordinate(svg, page.height);
    svg += "\" font-family=\"DejaVu Sans, Arial, Helvetica, sans-serif\" fill=\"#1A1A1A\">\n";
    svg += "<title>" + XmlText(title) + "</title>\n";
    svg += "<rect width=\"100%\" height=\"100%\" fill=\"#FFFFFF\"/>\n";

    double y = kMargin + 18;
    AppendText(svg, kMargin, y, "class=\"title\" font-size=\"18\" font-weight=\"bold\"", title);
    y += kTitleHeight;
    AppendText(svg, kMargin, y, "class=\"caption\" font-size=\"13\"", ViewCaption(view));
    for (const std::string& note : notes) {
        y += kLineHeight;
        AppendText(svg, kMargin, y, "class=\"note\" font-size=\"13\" fill=\"#A33500\"", note);
    }
}

void AppendLineClasses(std::string& svg, const std::vector<LineClass>& classes, double scale) {
    for (const LineClass& lines : classes) {
        if (lines.data.empty()) continue;
        svg += "<path class=\"" + lines.cssClass + "\" " + Attributes(lines, scale) + " d=\"";
        svg += lines.data;
        svg += "\"/>\n";
    }
}

// One row per class, empty ones too: a sample, its label and its count.
void AppendLegend(std::string& svg, const std::vector<LineClass>& classes, double top) {
    svg += "<g class=\"legend\">\n";
    double row = top + 10;
    for (const LineClass& lines : classes) {
        AppendLegendSample(svg, lines, kMargin, row);
        AppendText(svg, kMargin + 36, row + 4.5, "font-size=\"13\"",
                   lines.label + " (" + FormatSupportCount(lines.count, ",") + ")");
        row += kLegendRow;
    }
    svg += "</g>\n";
}

}  // namespace

Picture RenderSupportPicture(const TrackDocument& doc, const PictureOptions& options, const TubeChanges* changes) {
    const ProjectedNodes nodes = ProjectNodes(doc, options.view);
    const LeftOutTubes leftOut = FindLeftOutTubes(doc, nodes, changes);
    Picture picture;
    picture.notes = Notes(doc, nodes, leftOut);

    TubeClasses tubeClasses(doc, changes);
    std::vector<LineClass>& classes = tubeClasses.all();
    // The two classes of marks follow the classes of tubes.
    const PageLayout page = LayOutPage(nodes, picture.notes.size(), classes.size() + 2);
    DrawTubes(doc, changes, nodes, page.frame, tubeClasses);
    const double scale = MarkScale(page.frame, doc, nodes, leftOut);
    classes.push_back(DrawFoundations(nodes, page.frame, scale));
    classes.push_back(DrawFreeNodes(nodes, page.frame));

    std::string& svg = picture.svg;
    std::size_t dataSize = 0;
    for (const LineClass& lines : classes) dataSize += lines.data.size();
    svg.reserve(dataSize + 8192);
    AppendHeader(svg, page, Title(doc, options, changes), options.view, picture.notes);
    AppendLineClasses(svg, classes, scale);
    AppendLegend(svg, classes, page.legendTop);
    AppendScaleBar(svg, page.frame, page.width - kMargin, page.legendTop);
    svg += "</svg>\n";
    return picture;
}

}  // namespace vk
