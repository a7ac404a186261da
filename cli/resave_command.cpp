#include "cli/resave_command.h"

#include "cli/exit_codes.h"
#include "cli/track_steps.h"

namespace vk {

int RunResave(const ResaveArgs& args, std::ostream& out, std::ostream& err) {
    TrackDocument doc;
    LargeBuffer buffer;  // the file read, then the image written
    if (!LoadTrackForCommand(doc, args.input, err, buffer)) {
        return kExitTrackFailure;
    }
    if (!SaveTrackForCommand(doc, args.output, err, buffer)) {
        return kExitTrackFailure;
    }
    ReportSavedFile(args.output, out);
    return kExitSuccess;
}

}  // namespace vk
