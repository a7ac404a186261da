// `strutwise resave`: load, then save unchanged.
#include "cli/resave_command.h"

#include "cli/exit_codes.h"
#include "cli/track_steps.h"

namespace vk {

int RunResave(const ResaveArgs& args, std::ostream& out, std::ostream& err) {
    TrackDocument doc;
    if (!LoadTrackForCommand(doc, args.input, err)) {
        return kExitTrackFailure;
    }
    if (!SaveTrackForCommand(doc, args.output, err)) {
        return kExitTrackFailure;
    }
    // Takes the name as typed: ReportSavedFile puts it through SavedTrackFileName just as the save
    // did, so both mean the same file.
    ReportSavedFile(args.output, out);
    return kExitSuccess;
}

}  // namespace vk
