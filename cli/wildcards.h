// Names with wildcards as the user typed them, matched against the file
// system where the shell has not done it already (Windows's cmd and
// PowerShell hand "*.vktrack" to the program as it stands).
#pragma once

#include <string>
#include <vector>

namespace vk {

// Each argument whose file name (its last part) holds a `*` or `?` becomes
// the names of the files that match it, sorted by name; an argument without
// wildcards, or one that matches nothing, stays as it is, so that the load
// names what was typed. On POSIX systems the shell has expanded them
// already: the arguments come back unchanged.
std::vector<std::string> ExpandWildcards(const std::vector<std::string>& arguments);

}  // namespace vk
