// The files named on vk-strutwise.exe's command line: what "Open with", a
// shortcut and a track dragged onto the program's icon pass to it.
#pragma once

#include <string>
#include <vector>

namespace vk {

// The arguments after the program's own name in `commandLine` (as
// GetCommandLineW gives it), split as Windows splits them and in UTF-8.
std::vector<std::string> FilesOnCommandLine(const wchar_t* commandLine);

}  // namespace vk
