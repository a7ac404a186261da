// A fresh folder for one test's track files, removed afterwards. Names are
// handed out in UTF-8, as the program uses them.
#pragma once

#include <filesystem>
#include <string>

namespace vk::test {

class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // The full name of `utf8Name` inside the folder, in UTF-8.
    [[nodiscard]] std::string Path(const std::string& utf8Name) const;
    [[nodiscard]] static std::filesystem::path FromUtf8(const std::string& utf8);

private:
    std::filesystem::path folder_;
};

}  // namespace vk::test
