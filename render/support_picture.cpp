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

}  // namespace

Picture RenderSupportPicture(const TrackDocument& doc, const PictureOptions& options, const TubeChanges* changes) {
    const ProjectedNodes nodes = ProjectNodes(doc, options.view);
    TubeClasses tubeClasses(doc, changes);

    // First pass: which tubes can be drawn, for the notes that size the header.
    LeftOutTubes leftOut;
    PagePoint a;
    PagePoint b;
    for (const SupportTube& tube : doc.tube.tubes) TubeEnds(nodes, tube, a, b, leftOut);
    if (changes != nullptr) {
        for (const SupportTube& tube : changes->absorbed) TubeEnds(nodes, tube, a, b, leftOut);
    }

    Picture picture;
    picture.notes = Notes(doc, nodes, leftOut);

    const double headerHeight =
        kMargin + kTitleHeight + kLineHeight * static_cast<double>(1 + picture.notes.size()) + 8;
    PageFrame frame = FitExtent(nodes.extent, 0, headerHeight, kMaxDrawingWidth, kMaxDrawingHeight, kMinDrawingSide);
    const double pageWidth = std::max(frame.width, kMinPageWidth) + 2 * kMargin;
    frame.left = (pageWidth - frame.width) / 2;

    // Second pass: the lines, each into its class's path.
    LeftOutTubes ignored;
    if (changes != nullptr) {
        for (const SupportTube& tube : changes->absorbed) {
            if (TubeEnds(nodes, tube, a, b, ignored)) AppendLine(tubeClasses.absorbed(), frame, a, b);
        }
    }
    for (std::size_t i = 0; i < doc.tube.tubes.size(); ++i) {
        const SupportTube& tube = doc.tube.tubes[i];
        if (TubeEnds(nodes, tube, a, b, ignored)) AppendLine(tubeClasses.forTube(i, tube), frame, a, b);
    }

    const double scale = MarkScale(frame, doc, nodes, leftOut);
    LineClass foundations = FoundationMarks();
    for (std::size_t i = 0; i < nodes.foundations.size(); ++i) {
        if (nodes.foundationDrawn[i] == 0) continue;
        AppendSquare(foundations.data, frame.pageX(nodes.foundations[i]), frame.pageY(nodes.foundations[i]),
                     foundations.width * scale);
        ++foundations.count;
    }
    // A zero-length line with round caps is a dot: one path holds them all.
    LineClass freeNodes = FreeNodeMarks();
    for (std::size_t i = 0; i < nodes.freeNodes.size(); ++i) {
        if (nodes.freeNodeDrawn[i] == 0) continue;
        freeNodes.data += 'M';
        AppendPoint(freeNodes.data, frame, nodes.freeNodes[i]);
        freeNodes.data += "h0";
        ++freeNodes.count;
    }

    std::vector<LineClass>& classes = tubeClasses.all();
    classes.push_back(std::move(foundations));
    classes.push_back(std::move(freeNodes));

    const double legendTop = frame.top + frame.height + 16;
    const double pageHeight = legendTop + kLegendRow * static_cast<double>(classes.size()) + kMargin;

    std::string& svg = picture.svg;
    std::size_t dataSize = 0;
    for (const LineClass& lines : classes) dataSize += lines.data.size();
    svg.reserve(dataSize + 8192);

    svg += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"";
    AppendCoordinate(svg, pageWidth);
    svg += "\" height=\"";
    AppendCoordinate(svg, pageHeight);
    svg += "\" viewBox=\"0 0 ";
    AppendCoordinate(svg, pageWidth);
    svg += ' ';
    AppendCoordinate(svg, pageHeight);
    svg += "\" font-family=\"DejaVu Sans, Arial, Helvetica, sans-serif\" fill=\"#1A1A1A\">\n";
    const std::string title = Title(doc, options, changes);
    svg += "<title>" + XmlText(title) + "</title>\n";
    svg += "<rect width=\"100%\" height=\"100%\" fill=\"#FFFFFF\"/>\n";

    double y = kMargin + 18;
    AppendText(svg, kMargin, y, "class=\"title\" font-size=\"18\" font-weight=\"bold\"", title);
    y += kTitleHeight;
    AppendText(svg, kMargin, y, "class=\"caption\" font-size=\"13\"", ViewCaption(options.view));
    for (const std::string& note : picture.notes) {
        y += kLineHeight;
        AppendText(svg, kMargin, y, "class=\"note\" font-size=\"13\" fill=\"#A33500\"", note);
    }

    for (const LineClass& lines : classes) {
        if (lines.data.empty()) continue;
        svg += "<path class=\"" + lines.cssClass + "\" " + Attributes(lines, scale) + " d=\"";
        svg += lines.data;
        svg += "\"/>\n";
    }

    svg += "<g class=\"legend\">\n";
    double row = legendTop + 10;
    for (const LineClass& lines : classes) {
        AppendLegendSample(svg, lines, kMargin, row);
        AppendText(svg, kMargin + 36, row + 4.5, "font-size=\"13\"",
                   lines.label + " (" + FormatSupportCount(lines.count, ",") + ")");
        row += kLegendRow;
    }
    svg += "</g>\n";
    AppendScaleBar(svg, frame, pageWidth - kMargin, legendTop);
    svg += "</svg>\n";
    return picture;
}

}  // namespace vk
