// The tracks of a batch: the files and folders that the user named, each
// track's output under the output folder, and the refusals that must come
// before any work (two tracks to one output, an output that is an input).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vk {

struct BatchTrack {
    std::string input;
    std::string output;      // the name that `optimize -o` would be given
    std::uint64_t size = 0;  // on disk; 0 when it cannot be read
};

struct BatchInputs {
    std::vector<BatchTrack> tracks;  // in the order named, a folder's sorted by name
    std::vector<std::string> notes;  // e.g. a folder without tracks
    std::string problem;             // a usage error: nothing may be done
};

// Each argument, after ExpandWildcards, is a file (the track, whatever it is
// called: its load says what is wrong with it) or a folder (its files ending
// in .vktrack in any case, sorted by name; with `recursive`, those of its
// subfolders too, never of `outDir`). A file's output is `outDir`/its name,
// a folder's tracks keep their place relative to the folder.
BatchInputs CollectBatchTracks(const std::vector<std::string>& arguments, const std::string& outDir, bool recursive);

// Whether the argument, after ExpandWildcards, names a folder.
bool NamesExistingFolder(const std::string& name);

// The files of `folder` ending in .vktrack in any case, sorted by name.
std::vector<std::string> TrackFilesInFolder(const std::string& folder);

}  // namespace vk
