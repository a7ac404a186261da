// Comparing a picture's name with the track files of the same command.
#include "cli/picture_name.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "fileio/utf8_path.h"

namespace vk {

namespace {

bool EndsWithTrackExtension(std::string_view name) {
    constexpr std::string_view kExtension = ".vktrack";
    if (name.size() < kExtension.size()) return false;
    return std::equal(kExtension.begin(), kExtension.end(), name.end() - static_cast<long>(kExtension.size()),
                      [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
}

// Both names lead to one file: the same path once links and "." and ".." are
// resolved, or, where both exist, the same file on the disk (a hard link).
bool SameFile(const std::string& a, const std::string& b) {
    std::error_code ec;
    const std::filesystem::path pathA = PathFromUtf8(a);
    const std::filesystem::path pathB = PathFromUtf8(b);
    if (std::filesystem::equivalent(pathA, pathB, ec) && !ec) return true;
    const std::filesystem::path resolvedA = std::filesystem::weakly_canonical(pathA, ec);
    if (ec) return false;
    const std::filesystem::path resolvedB = std::filesystem::weakly_canonical(pathB, ec);
    return !ec && resolvedA == resolvedB;
}

}  // namespace

std::string PictureNameProblem(const std::string& picture, const std::vector<std::string>& tracks) {
    if (EndsWithTrackExtension(picture)) {
        return "the picture " + picture + " would be a track file: name the picture with .svg at the end";
    }
    for (const std::string& track : tracks) {
        if (SameFile(picture, track)) {
            std::string problem = "the picture " + picture;
            problem.append(" would replace the track ").append(track).append(": name the picture with .svg at the end");
            return problem;
        }
    }
    return {};
}

}  // namespace vk
