// `strutwise info IN [--json]`: what a track file holds as loaded — the chunks
// that the load's chunk walk met and the record count of every list.
#pragma once

#include <ostream>
#include <string>

namespace vk {

struct InfoArgs {
    std::string input;
    bool json = false;
};

// Exit 0 with the report on `out`, 1 when the load failed (message on `err`).
int RunInfo(const InfoArgs& args, std::ostream& out, std::ostream& err);

}  // namespace vk
