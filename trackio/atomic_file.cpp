// The atomic replace of a file: the temporary name, the order of the steps
// and the clean-up after a failed one. The system calls themselves are behind
// FileOps, so this file is the same on every platform.
#include "trackio/atomic_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <random>

namespace vk {

namespace {

// A name beside `target` that no other save picks: the target's name, a dot,
// six random letters and ".tmp".
std::string TemporaryName(const std::string& target) {
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    thread_local std::mt19937 random{std::random_device{}()};
    std::uniform_int_distribution<std::size_t> pick(0, sizeof kLetters - 2);
    std::string name = target + ".";
    for (int i = 0; i < 6; ++i) name += kLetters[pick(random)];
    return name + ".tmp";
}

}  // namespace

TrackError SystemError(TrackErrorCode code, const std::string& what, int err) {
    return TrackError{code, "", -1, -1, what + ": " + std::strerror(err)};
}

TrackResult WriteFileAtomically(const std::string& target, std::span<const std::uint8_t> bytes, FileOps& ops) {
    std::string temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporary = TemporaryName(target);
        fd = ops.createNew(temporary, 0666);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) return {SystemError(TrackErrorCode::CannotWrite, "cannot create a temporary file beside it", errno)};

    // Removes what this save created; the target is never touched here.
    const auto giveUp = [&](const std::string& what, int err) -> TrackResult {
        if (fd >= 0) ops.close(fd);
        ops.remove(temporary);
        return {SystemError(TrackErrorCode::CannotWrite, what + " the temporary file \"" + temporary + "\"", err)};
    };

    std::size_t written = 0;
    while (written < bytes.size()) {
        // Writes of at most 1 GiB: larger ones are cut short by some systems anyway.
        const std::size_t piece = std::min<std::size_t>(bytes.size() - written, std::size_t{1} << 30);
        const long got = ops.write(fd, bytes.data() + written, piece);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return giveUp("cannot write", errno);
        if (got == 0) return giveUp("cannot write", ENOSPC);
        written += static_cast<std::size_t>(got);
    }
    if (ops.flush(fd) != 0) return giveUp("cannot flush", errno);
    const int closed = ops.close(fd);
    fd = -1;
    if (closed != 0) return giveUp("cannot close", errno);
    if (ops.rename(temporary, target) != 0) {
        const int err = errno;
        ops.remove(temporary);
        return {SystemError(TrackErrorCode::CannotWrite, "cannot replace the file with the temporary one", err)};
    }
    return {};
}

}  // namespace vk
