// The shared streams of a batch. The progress line is cleared with spaces,
// not an escape sequence, which a Windows console would print as it is.
#include "cli/batch_console.h"

namespace vk {

namespace {

// The columns that a UTF-8 line takes: its characters, not its bytes.
std::size_t Columns(const std::string& text) {
    std::size_t columns = 0;
    for (const char c : text) {
        if ((static_cast<unsigned char>(c) & 0xC0U) != 0x80U) ++columns;
    }
    return columns;
}

}  // namespace

BatchConsole::BatchConsole(std::ostream& out, std::ostream& err, bool progressLine)
    : out_(out), err_(err), progressLine_(progressLine) {}

void BatchConsole::printTrack(const std::string& heading, const std::string& outText, const std::string& errText) {
    const std::lock_guard lock(mutex_);
    clearLine();
    if (!outText.empty()) {
        if (!heading.empty()) out_ << heading << '\n';
        out_ << outText;
        out_.flush();
    }
    if (!errText.empty()) {
        if (!heading.empty()) err_ << heading << '\n';
        err_ << errText;
    }
    drawLine();
}

void BatchConsole::showProgress(const std::string& line) {
    if (!progressLine_) return;
    const std::lock_guard lock(mutex_);
    if (line == line_) return;
    clearLine();
    line_ = line;
    drawLine();
}

void BatchConsole::endProgress() {
    const std::lock_guard lock(mutex_);
    clearLine();
    line_.clear();
}

void BatchConsole::clearLine() {
    if (drawn_ == 0) return;
    err_ << '\r' << std::string(drawn_, ' ') << '\r';
    err_.flush();
    drawn_ = 0;
}

void BatchConsole::drawLine() {
    if (!progressLine_ || line_.empty()) return;
    err_ << line_;
    err_.flush();
    drawn_ = Columns(line_);
}

}  // namespace vk
