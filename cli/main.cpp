// Entry point of `strutwise`: everything happens in RunCommandLine.
#include <iostream>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "cli/console.h"

int main(int argc, char** argv) {
    vk::PrepareConsole();
    const std::vector<std::string> arguments = vk::CommandLineArguments(argc, argv);
    std::vector<const char*> pointers;
    pointers.reserve(arguments.size());
    for (const std::string& argument : arguments) pointers.push_back(argument.c_str());
    return vk::RunCommandLine(static_cast<int>(pointers.size()), pointers.data(), std::cout, std::cerr);
}
