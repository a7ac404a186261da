// `strutwise render` and the picture of `strutwise optimize --picture`: a
// picture of a loaded track written to a file.
#include "cli/render_command.h"

#include <cstdint>
#include <filesystem>
#include <span>

#include "cli/exit_codes.h"
#include "cli/picture_name.h"
#include "cli/track_steps.h"
#include "fileio/atomic_file.h"
#include "text/printable_bytes.h"
#include "trackio/file_failure.h"
#include "trackio/track_error.h"

namespace vk {

// The part after the last separator: "jobs/a.vktrack" gives "a.vktrack", and a name that ends in a
// separator gives an empty title.
std::string PictureTitleName(const std::string& trackName) {
    return std::filesystem::path(trackName).filename().string();
}

bool SavePictureForCommand(const Picture& picture, const std::string& name, std::ostream& out, std::ostream& err) {
    // Lives until the function returns, so a slow write is noted after the failure message or the
    // "Wrote" line, whichever came.
    const SlowStepNote note(err, "writing " + PrintableName(name));
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(picture.svg.data());
    // The span points into picture.svg without a copy, so the picture must stay unchanged until
    // this call returns.
    const FileResult result = WriteFileAtomically(name, std::span(bytes, picture.svg.size()));
    if (!result) {
        err << "Error Saving Picture!\n" << FailureText(FileTask::Save, name, TrackResultFrom(result)) << '\n';
        return false;
    }
    out << "Wrote " << PrintableName(name) << " (" << picture.svg.size() << " bytes)\n";
    for (const std::string& line : picture.notes) {
        out << "Note: " << line << '\n';
    }
    return true;
}

int RunRender(const RenderArgs& args, std::ostream& out, std::ostream& err) {
    // Only the input is compared, since a render writes no track; optimize passes its output track
    // as well.
    if (const std::string problem = PictureNameProblem(args.output, {args.input}); !problem.empty()) {
        err << "strutwise: " << problem << '\n';
        return kExitUsage;
    }
    TrackDocument doc;
    if (!LoadTrackForCommand(doc, args.input, err)) {
        return kExitTrackFailure;
    }
    Picture picture;
    {
        // The inner block ends this note before the save starts its own, so drawing and writing
        // are timed apart.
        const SlowStepNote note(err, "drawing " + args.output);
        picture = RenderSupportPicture(doc, {args.view, PictureTitleName(args.input)});
    }
    return SavePictureForCommand(picture, args.output, out, err) ? kExitSuccess : kExitTrackFailure;
}

}  // namespace vk
