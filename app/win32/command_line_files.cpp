// Splits the command line with CommandLineToArgvW, so quotes and any
// characters of a file name come through as Windows passed them.
#include "app/win32/command_line_files.h"

// <windows.h> first: <shellapi.h> builds on its types.
#include <windows.h>

#include <shellapi.h>

#include "text/wide_text.h"

namespace vk {

std::vector<std::string> FilesOnCommandLine(const wchar_t* commandLine) {
    std::vector<std::string> files;
    int count = 0;
    wchar_t** arguments = CommandLineToArgvW(commandLine, &count);
    if (arguments == nullptr) {
        return files;
    }
    for (int i = 1; i < count; ++i) {
        files.push_back(Utf8FromWide(arguments[i]));
    }
    LocalFree(static_cast<HLOCAL>(arguments));
    return files;
}

}  // namespace vk
