// Both programs carry the icon of VK-Strutwise and a version resource with the
// project's version, read back the way Explorer's Properties dialog reads them.
#include <windows.h>

#include <shellapi.h>

#include <gtest/gtest.h>

#include <cwchar>
#include <string>
#include <utility>
#include <vector>

#include "text/wide_text.h"

namespace vk::test {
namespace {

struct Program {
    const char* path;
    const char* originalFilename;
    const char* description;  // a word that the description must hold
};

std::vector<Program> Programs() {
    std::vector<Program> programs{{STRUTWISE_EXE, "strutwise.exe", "command line"}};
#ifdef VK_STRUTWISE_EXE
    programs.push_back({VK_STRUTWISE_EXE, "vk-strutwise.exe", "support tubes"});
#endif
    return programs;
}

// One value of the version resource's string table, in the language that
// the resource itself names first; empty when there is none.
std::string VersionString(std::vector<char>& info, const std::wstring& name) {
    struct Translation {
        WORD language;
        WORD codePage;
    };
    void* found = nullptr;
    UINT length = 0;
    if (!::VerQueryValueW(info.data(), L"\\VarFileInfo\\Translation", &found, &length) || length < sizeof(Translation))
        return "";
    const auto* translation = static_cast<const Translation*>(found);
    wchar_t block[64];
    std::swprintf(block, 64, L"\\StringFileInfo\\%04x%04x\\", translation->language, translation->codePage);
    if (!::VerQueryValueW(info.data(), (block + name).c_str(), &found, &length) || length == 0) return "";
    return Utf8FromWide(static_cast<const wchar_t*>(found));
}

TEST(ProgramResources, BothProgramsCarryTheIconAndTheProjectsVersion) {
    for (const Program& program : Programs()) {
        SCOPED_TRACE(program.originalFilename);
        const std::wstring path = WideFromUtf8(program.path);
        DWORD ignored = 0;
        const DWORD size = ::GetFileVersionInfoSizeW(path.c_str(), &ignored);
        ASSERT_GT(size, 0U) << "no version resource";
        std::vector<char> info(size);
        ASSERT_TRUE(::GetFileVersionInfoW(path.c_str(), 0, size, info.data()));

        void* found = nullptr;
        UINT length = 0;
        ASSERT_TRUE(::VerQueryValueW(info.data(), L"\\", &found, &length));
        const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(found);
        const std::pair<DWORD, DWORD> fileAndProduct[] = {{fixed->dwFileVersionMS, fixed->dwFileVersionLS},
                                                          {fixed->dwProductVersionMS, fixed->dwProductVersionLS}};
        for (const auto& [high, low] : fileAndProduct) {
            EXPECT_EQ(HIWORD(high), VK_VERSION_MAJOR);
            EXPECT_EQ(LOWORD(high), VK_VERSION_MINOR);
            EXPECT_EQ(HIWORD(low), VK_VERSION_PATCH);
        }

        EXPECT_EQ(VersionString(info, L"ProductName"), "VK-Strutwise");
        EXPECT_EQ(VersionString(info, L"FileVersion"), VK_VERSION);
        EXPECT_EQ(VersionString(info, L"ProductVersion"), VK_VERSION);
        EXPECT_EQ(VersionString(info, L"OriginalFilename"), program.originalFilename);
        EXPECT_NE(VersionString(info, L"FileDescription").find(program.description), std::string::npos);

        // -1 asks for the number of icons in the file.
        EXPECT_GE(::ExtractIconExW(path.c_str(), -1, nullptr, nullptr, 0), 1U) << "no icon";
    }
}

}  // namespace
}  // namespace vk::test
