// A fresh folder for one test's files, removed with all it holds afterwards.
// Names inside it are handed out in UTF-8, as the program uses them.
#pragma once

#include <filesystem>
#include <string>

namespace vk::test {

class ScratchFolder {
public:
    // A new, empty folder in the system's temporary folder, named so that
    // tests running at the same time, in one process or several, never share it.
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    [[nodiscard]] const std::filesystem::path& path() const { return folder_; }
    // The full name of `utf8Name` inside the folder, in UTF-8; "" names the folder.
    [[nodiscard]] std::string file(const std::string& utf8Name) const;

private:
    std::filesystem::path folder_;
};

}  // namespace vk::test
