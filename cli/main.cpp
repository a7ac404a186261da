// Entry point of `strutwise`: everything happens in RunCommandLine.
#include <iostream>

#include "cli/command_line.h"

int main(int argc, char** argv) {
    return vk::RunCommandLine(argc, argv, std::cout, std::cerr);
}
