// `strutwise info IN... [--json]`: what track files hold as loaded — the
// chunks that the load's chunk walk met and the record count of every list.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace vk {

struct InfoArgs {
    std::vector<std::string> inputs;  // files and folders, wildcards not yet expanded
    bool json = false;
};

// Exit 0 with the report on `out`, 1 when the load failed (message on `err`).
// One file gives its report alone; several, or a folder (its .vktrack files,
// sorted by name), give one section each under "== NAME ==" (with --json an
// array of the reports, a failed load as {"file", "error"}), and exit 1 when
// any load failed.
int RunInfo(const InfoArgs& args, std::ostream& out, std::ostream& err);

}  // namespace vk
