// The dialogs' file-type filter in its two shapes: the caller's text with "|"
// between the parts, and the zero-separated list that the dialog reads.
#pragma once

#include <string>
#include <vector>

namespace vk {

// Every "|" and then every ":" becomes a zero character, and two zero
// characters close the list. A ":" inside a description therefore splits it.
std::string ConvertDialogFilter(const std::string& filter);

struct DialogFilterPair {
    std::string description;
    std::string pattern;  // one or more patterns separated by ";"
};

// The pairs of a zero-separated list, up to the first empty part. A
// description left without its pattern is dropped.
std::vector<DialogFilterPair> DialogFilterPairs(const std::string& zeroSeparated);

}  // namespace vk
