// What a batch asks of the system it runs on: the memory it may still use,
// whether its messages go to a terminal, and when two names are one file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace vk {

// The memory that programs may still take without pushing others out
// (Linux: MemAvailable; Windows: the available physical memory), or nothing
// when the system does not say.
std::optional<std::uint64_t> AvailableMemory();

// Whether standard error is a terminal (a console on Windows), not a pipe or
// a file: only there is a progress line redrawn in place.
bool ErrorIsTerminal();

// What tells one file from every other on this machine (device and inode;
// on Windows the volume and file index), so that two names of one file (hard
// links) are known as one; nothing when `path` cannot be looked at.
std::optional<std::string> FileIdentity(const std::string& path);

// `path` in the form in which two names of one file compare equal as text:
// as it is on POSIX systems, in one case on Windows, whose names ignore case.
std::string NameComparisonKey(const std::string& path);

}  // namespace vk
