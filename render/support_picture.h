// An SVG picture of a track's support structure: tubes as lines between the
// positions of their ends' nodes, foundations as small squares, free nodes as
// dots, with a title, a legend and a scale bar. Each class of line is one
// path, so even a track of hundreds of thousands of tubes stays a document
// that a browser opens.
#pragma once

#include <string>
#include <vector>

#include "render/change_tracker.h"
#include "render/projection.h"
#include "trackio/document.h"

namespace vk {

struct PictureOptions {
    View view = View::Iso;
    std::string name;  // shown in the title; usually the track's file name
};

struct Picture {
    std::string svg;
    // The caption's notes on what could not be drawn, or why the picture is
    // nearly empty; each also stands in the picture under the title.
    std::vector<std::string> notes;
};

// Draws every tube whose two ends name existing nodes with finite positions,
// coloured by tube type. With `changes` (what the runs that led to `doc` did)
// the picture shows the result instead: untouched tubes in grey, tubes that
// absorbed others highlighted, and the absorbed tubes dashed beneath them.
// Never fails: a track with nothing drawable gives a picture with a note.
Picture RenderSupportPicture(const TrackDocument& doc, const PictureOptions& options,
                             const TubeChanges* changes = nullptr);

}  // namespace vk
