// Finding a batch's tracks and checking its outputs. Names are compared by
// where they lead (the resolved path, in the system's case rules) and, for a
// file with several names, by the file itself.
#include "cli/batch_inputs.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <system_error>

#include "cli/batch_system.h"
#include "cli/wildcards.h"
#include "fileio/utf8_path.h"
#include "text/printable_bytes.h"
#include "trackio/track_file.h"

namespace vk {

namespace fs = std::filesystem;

namespace {

// Only ASCII capitals matter for the match, so lowering the UTF-8 bytes one by one is enough. The
// lambda takes unsigned char because std::tolower is undefined for negative values. A file called
// just `.vktrack` has no extension in std::filesystem and does not match.
bool HasTrackExtension(const fs::path& path) {
    std::string extension = Utf8FromPath(path.extension());
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == ".vktrack";
}

// A failure gives 0 instead of an exception, so a missing file still becomes a track and its load
// can report the error.
std::uint64_t SizeOf(const fs::path& path) {
    std::error_code ec;
    const auto size = fs::file_size(path, ec);
    return ec ? 0 : static_cast<std::uint64_t>(size);
}

// The resolved, absolute form of `name` as compared between tracks.
std::string ComparisonKey(const std::string& name) {
    std::error_code ec;
    // An output often does not exist yet; weakly_canonical resolves the part of the path that does
    // and normalizes the rest. If that fails, the path is made absolute and tidied as text,
    // without following links.
    fs::path path = fs::weakly_canonical(PathFromUtf8(name), ec);
    if (ec) path = fs::absolute(PathFromUtf8(name), ec).lexically_normal();
    return NameComparisonKey(Utf8FromPath(path));
}

// The tracks of one folder, sorted by their path relative to it.
std::vector<fs::path> TracksInFolder(const fs::path& folder, const fs::path& outDir, bool recursive) {
    std::vector<fs::path> found;
    // An error while listing ends the loop without an exception, and the tracks found so far are
    // returned. Errors about a single entry go to `same`, so they do not stop the listing.
    std::error_code ec;
    const auto options = fs::directory_options::skip_permission_denied;
    if (recursive) {
        for (auto it = fs::recursive_directory_iterator(folder, options, ec); !ec && it != fs::end(it);
             it.increment(ec)) {
            std::error_code same;
            // When the output folder does not exist yet, equivalent() fails and gives false, so
            // nothing is skipped.
            if (it->is_directory(same) && fs::equivalent(it->path(), outDir, same)) {
                it.disable_recursion_pending();  // what this run writes is no input of it
                continue;
            }
            if (it->is_regular_file(same) && HasTrackExtension(it->path())) {
                // The path relative to the folder is kept, not just the name, so that the output
                // can repeat the subfolders.
                found.push_back(it->path().lexically_relative(folder));
            }
        }
    } else {
        for (auto it = fs::directory_iterator(folder, options, ec); !ec && it != fs::end(it); it.increment(ec)) {
            std::error_code same;
            if (it->is_regular_file(same) && HasTrackExtension(it->path())) {
                found.push_back(it->path().filename());
            }
        }
    }
    // Directory iteration has no set order; sorting makes the batch's order repeatable.
    std::sort(found.begin(), found.end());
    return found;
}

// The first output named twice, or an output that is one of the inputs, as a
// usage error; empty when there is none.
std::string OutputProblem(const std::vector<BatchTrack>& tracks) {
    // All inputs are gathered before any output is checked, because one track's output may be the
    // input of a later one.
    std::set<std::string> inputs;
    std::set<std::string> inputFiles;  // by identity: another name of an input leads elsewhere as text
    for (const BatchTrack& track : tracks) {
        inputs.insert(ComparisonKey(track.input));
        if (auto identity = FileIdentity(track.input)) inputFiles.insert(std::move(*identity));
    }
    std::map<std::string, const BatchTrack*> outputs;
    for (const BatchTrack& track : tracks) {
        const std::string written = SavedTrackFileName(track.output);
        const std::string key = ComparisonKey(written);
        // emplace keeps the entry already there, so `it->second` is the earlier track of the
        // clash. Inputs a/x.vktrack and b/x.vktrack with the output folder out both lead to
        // out/x.vktrack.
        if (const auto [it, added] = outputs.emplace(key, &track); !added) {
            return PrintableName(it->second->input) + " and " + PrintableName(track.input) +
                   " would both be written to " + PrintableName(written) +
                   "; optimize them into different folders, or rename one";
        }
        // Catches an output that already exists as a hard link to an input, where the two resolved
        // paths differ.
        const std::optional<std::string> identity = FileIdentity(written);
        const bool isInput = inputs.count(key) != 0 || (identity && inputFiles.count(*identity) != 0);
        if (isInput) {
            return PrintableName(written) +
                   " is one of the tracks to optimize; choose an --out-dir that holds none "
                   "of them";
        }
    }
    return {};
}

}  // namespace

// An error counts as no folder, so a name that cannot be examined is handled as a file.
bool NamesExistingFolder(const std::string& name) {
    std::error_code ec;
    return fs::is_directory(PathFromUtf8(name), ec);
}

std::vector<std::string> TrackFilesInFolder(const std::string& folder) {
    std::vector<std::string> files;
    const fs::path path = PathFromUtf8(folder);
    // The empty output folder is never looked at, since only a recursive search compares against
    // it.
    for (const fs::path& name : TracksInFolder(path, fs::path(), false)) files.push_back(Utf8FromPath(path / name));
    return files;
}

BatchInputs CollectBatchTracks(const std::vector<std::string>& arguments, const std::string& outDir, bool recursive) {
    BatchInputs result;
    const fs::path outFolder = PathFromUtf8(outDir);
    for (const std::string& argument : ExpandWildcards(arguments)) {
        const fs::path path = PathFromUtf8(argument);
        if (!NamesExistingFolder(argument)) {
            // Only the file's last name goes under the output folder, so files of one name from
            // different folders clash; OutputProblem refuses them below.
            result.tracks.push_back({argument, Utf8FromPath(outFolder / path.filename()), SizeOf(path)});
            continue;
        }
        const std::vector<fs::path> found = TracksInFolder(path, outFolder, recursive);
        if (found.empty()) {
            // An empty folder is only noted, so the other arguments can still supply tracks.
            result.notes.push_back("note: " + PrintableName(argument) + " holds no .vktrack files" +
                                   (recursive ? "" : " (--recursive looks in its subfolders too)"));
        }
        for (const fs::path& relative : found) {
            // With the output folder out, a/b.vktrack inside the named folder is written to
            // out/a/b.vktrack.
            result.tracks.push_back(
                {Utf8FromPath(path / relative), Utf8FromPath(outFolder / relative), SizeOf(path / relative)});
        }
    }
    if (result.tracks.empty()) {
        result.problem = "no tracks to optimize";
        return result;
    }
    // The check needs the complete list, since clashes can arise between different arguments. A
    // track named twice is refused here too, as both entries have the same output.
    result.problem = OutputProblem(result.tracks);
    return result;
}

}  // namespace vk
