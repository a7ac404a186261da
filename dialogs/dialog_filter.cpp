// Conversions of the file-type filter between its two shapes.
#include "dialogs/dialog_filter.h"

#include <algorithm>

namespace vk {

// Flattens a caller's filter text into one zero-separated string and cuts such a string back into
// description and pattern pairs.
std::string ConvertDialogFilter(const std::string& filter) {
    std::string converted = filter;
    std::replace(converted.begin(), converted.end(), '|', '\0');
    std::replace(converted.begin(), converted.end(), ':', '\0');
    // The first zero ends the last pattern; the second makes the empty part at which
    // DialogFilterPairs stops.
    converted.append(2, '\0');
    return converted;
}

std::vector<DialogFilterPair> DialogFilterPairs(const std::string& zeroSeparated) {
    std::vector<std::string> parts;
    std::string::size_type start = 0;
    while (start < zeroSeparated.size()) {
        // Without a further zero, find gives npos; the cap makes the rest the last part.
        const auto end = std::min(zeroSeparated.find('\0', start), zeroSeparated.size());
        if (end == start) {
            break;  // an empty part ends the list
        }
        parts.push_back(zeroSeparated.substr(start, end - start));
        start = end + 1;
    }
    std::vector<DialogFilterPair> pairs;
    for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
        pairs.push_back({parts[i], parts[i + 1]});
    }
    return pairs;
}

}  // namespace vk
