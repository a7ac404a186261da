// Where a command's exceptions stop: running out of memory or a failure of
// the standard library ends the command (or one track of a batch) with exit
// code 1 and a line on `err`, and reaches nothing else.
#pragma once

#include <exception>
#include <new>
#include <ostream>

#include "cli/exit_codes.h"

namespace vk {

// `step()`'s exit code, or kExitTrackFailure when it threw.
template <class Step>
int RunContained(std::ostream& err, Step&& step) {
    try {
        return step();
    } catch (const std::bad_alloc&) {
        err << "strutwise: out of memory\n";
    } catch (const std::exception& e) {
        err << "strutwise: " << e.what() << '\n';
    }
    return kExitTrackFailure;
}

}  // namespace vk
