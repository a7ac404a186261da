// The texts of the window's information boxes: About, and the answer to
// several tracks given at once.
#pragma once

#include <cstddef>
#include <string>

#include "app/command_line_place.h"
#include "app/main_window_view.h"

namespace vk {

// The version, what the program does and where its command line is.
InformationBox AboutBox(const CommandLinePlace& place);

// Says that the window opens one track at a time, that of `fileCount` files
// it loads `firstFile` (named by its bare file name), and how the command
// line optimizes many.
InformationBox OneTrackAtATimeBox(std::size_t fileCount, const std::string& firstFile, const CommandLinePlace& place);

}  // namespace vk
