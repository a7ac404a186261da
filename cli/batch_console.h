// The streams of a batch, shared by its jobs: each track's output printed
// whole, and on a terminal one progress line on `err` below everything else,
// redrawn in place.
#pragma once

#include <cstddef>
#include <mutex>
#include <ostream>
#include <string>

namespace vk {

class BatchConsole {
public:
    // With `progressLine` false (a pipe or a file), showProgress() does nothing.
    BatchConsole(std::ostream& out, std::ostream& err, bool progressLine);

    // Prints `outText` on `out` and `errText` on `err`, each under `heading`
    // when not empty, above the progress line. Any thread.
    void printTrack(const std::string& heading, const std::string& outText, const std::string& errText);
    // Replaces the progress line. Any thread.
    void showProgress(const std::string& line);
    // Removes the progress line for good.
    void endProgress();

private:
    void clearLine();  // with mutex_ held
    void drawLine();   // with mutex_ held

    std::ostream& out_;
    std::ostream& err_;
    bool progressLine_;
    std::mutex mutex_;
    std::string line_;
    std::size_t drawn_ = 0;  // the width of the line on the screen
};

}  // namespace vk
