// Wildcards on Windows, where cmd and PowerShell leave them to the program.
// The folder is listed and the long names are matched here, rather than by
// FindFirstFileW's own pattern, which also tries each file's 8.3 short name:
// there "*.vkt" would take "park.vktrack" (short name PARK~1.VKT), a surprise
// to users, who see only long names. So only long names count.
#include "cli/wildcards.h"

#include <windows.h>

#include <algorithm>
#include <cstddef>
#include <string_view>
#include <utility>

#include "text/wide_text.h"

namespace vk {
namespace {

bool IsWildcard(wchar_t c) { return c == L'*' || c == L'?'; }

// Windows compares file names without regard to case, "ü" and "Ü" included.
std::wstring Upper(std::wstring_view text) {
    std::wstring upper(text);
    if (upper.empty()) return upper;
    const int length = static_cast<int>(upper.size());
    const int written = ::LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, text.data(), length, upper.data(),
                                        length, nullptr, nullptr, 0);
    if (written != length) upper = text;  // upper-casing never changes the length; if it did, exact case
    return upper;
}

// A character outside the Basic Multilingual Plane is two UTF-16 units, and
// `?` stands for the whole of it.
std::size_t CharacterLength(std::wstring_view text, std::size_t at) {
    const bool pair = at + 1 < text.size() && IS_HIGH_SURROGATE(text[at]) && IS_LOW_SURROGATE(text[at + 1]);
    return pair ? 2 : 1;
}

// `*` stands for any run of characters, `?` for one; both names upper case.
bool Matches(std::wstring_view pattern, std::wstring_view name) {
    std::size_t p = 0;
    std::size_t n = 0;
    std::size_t starAt = std::wstring_view::npos;  // the last `*` seen, and where its run ends so far
    std::size_t starRunEnd = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == L'*') {
            starAt = p++;
            starRunEnd = n;
        } else if (p < pattern.size() && pattern[p] == L'?') {
            ++p;
            n += CharacterLength(name, n);
        } else if (p < pattern.size() && pattern[p] == name[n]) {
            ++p;
            ++n;
        } else if (starAt != std::wstring_view::npos) {
            p = starAt + 1;
            starRunEnd += CharacterLength(name, starRunEnd);
            n = starRunEnd;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == L'*') ++p;
    return p == pattern.size();
}

// As in cmd (`dir park.*`), a pattern that ends in ".*" also takes a name
// without any extension, and so "*.*" takes every file.
bool MatchesAsCmd(std::wstring_view pattern, std::wstring_view name) {
    if (Matches(pattern, name)) return true;
    return pattern.ends_with(L".*") && name.find(L'.') == std::wstring_view::npos &&
           Matches(pattern.substr(0, pattern.size() - 2), name);
}

// The files of `folder` (as typed, with its separator, or "" for the current
// folder) whose names match `pattern`, sorted as Explorer and `dir /on` sort:
// without regard to case. Folders are not files to load; hidden and system
// files are left out as `dir` and `for %f in (…)` leave them out, so that a
// wildcard never takes what the user does not see. Empty when the folder
// cannot be listed: the argument then stays as typed and its load says why.
std::vector<std::wstring> MatchingFiles(const std::wstring& folder, const std::wstring& pattern) {
    const std::wstring upperPattern = Upper(pattern);
    std::vector<std::pair<std::wstring, std::wstring>> found;  // upper case, as named
    WIN32_FIND_DATAW entry{};
    const std::wstring listing = folder + L"*";
    // FindExInfoBasic leaves the short names out: they are never matched.
    const HANDLE search =
        ::FindFirstFileExW(listing.c_str(), FindExInfoBasic, &entry, FindExSearchNameMatch, nullptr, 0);
    if (search == INVALID_HANDLE_VALUE) return {};
    constexpr DWORD kNotLoaded = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
    do {
        if ((entry.dwFileAttributes & kNotLoaded) != 0) continue;
        std::wstring upper = Upper(entry.cFileName);
        if (MatchesAsCmd(upperPattern, upper)) found.emplace_back(std::move(upper), entry.cFileName);
    } while (::FindNextFileW(search, &entry) != 0);
    ::FindClose(search);
    std::sort(found.begin(), found.end());
    std::vector<std::wstring> names;
    names.reserve(found.size());
    for (auto& [upper, name] : found) names.push_back(std::move(name));
    return names;
}

}  // namespace

std::vector<std::string> ExpandWildcards(const std::vector<std::string>& arguments) {
    std::vector<std::string> expanded;
    expanded.reserve(arguments.size());
    for (const std::string& argument : arguments) {
        // The separators are ASCII, so the UTF-8 bytes split where the characters do.
        const std::size_t cut = argument.find_last_of("\\/:") + 1;  // 0 when there is none
        const std::string folder = argument.substr(0, cut);
        const std::wstring name = WideFromUtf8(std::string_view(argument).substr(cut));
        // A wildcard in a folder part is not expanded: the name stays as typed.
        const bool expand = std::any_of(name.begin(), name.end(), IsWildcard) &&
                            std::none_of(folder.begin(), folder.end(), [](char c) { return c == '*' || c == '?'; });
        const std::vector<std::wstring> files =
            expand ? MatchingFiles(WideFromUtf8(folder), name) : std::vector<std::wstring>{};
        if (files.empty()) expanded.push_back(argument);
        // The folder part as typed, byte for byte, before each name found.
        for (const std::wstring& file : files) expanded.push_back(folder + Utf8FromWide(file));
    }
    return expanded;
}

}  // namespace vk
