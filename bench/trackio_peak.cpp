// Peak memory of a load, for comparison with the file's size:
//   trackio_peak write FILE   saves the large benchmark track to FILE
//   trackio_peak load FILE    loads FILE and reports the process's peak RSS
// Run the two in separate processes, so that the load's peak is its own.
#include <sys/resource.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "large_document.h"
#include "trackio/track_file.h"

int main(int argc, char** argv) {
    if (argc != 3 || (std::strcmp(argv[1], "write") != 0 && std::strcmp(argv[1], "load") != 0)) {
        std::fprintf(stderr, "usage: trackio_peak write|load FILE\n");
        return 2;
    }
    const std::string name = argv[2];
    vk::TrackDocument doc;
    if (std::strcmp(argv[1], "write") == 0) {
        doc = vk::bench::MakeLargeDocument();
        const vk::TrackResult saved = vk::SaveTrackFile(doc, name);
        if (!saved) {
            std::fprintf(stderr, "%s\n", saved.error->message().c_str());
            return 1;
        }
        return 0;
    }
    const vk::TrackResult loaded = vk::LoadTrackFile(doc, name);
    if (!loaded) {
        std::fprintf(stderr, "%s\n", loaded.error->message().c_str());
        return 1;
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const double fileMb = static_cast<double>(std::filesystem::file_size(name)) / 1e6;
    const double peakMb = static_cast<double>(usage.ru_maxrss) * 1024 / 1e6;  // ru_maxrss is in KiB
    std::printf("file %.1f MB, peak RSS %.1f MB, %.2fx the file\n", fileMb, peakMb, peakMb / fileMb);
    return 0;
}
