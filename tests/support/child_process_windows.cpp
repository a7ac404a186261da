// Starting programs with CreateProcessW, output redirected into files.
#include <windows.h>

#include <algorithm>
#include <cwctype>
#include <fstream>
#include <iterator>
#include <system_error>

#include "tests/support/child_process.h"
#include "text/wide_text.h"

namespace vk::test {

namespace {

// One argument as the C runtime's parser reads it back: quoted when it holds
// blanks or quotes, with backslashes doubled only before a quote.
std::wstring QuotedArgument(const std::wstring& argument) {
    if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos) return argument;
    std::wstring quoted = L"\"";
    for (auto it = argument.begin();; ++it) {
        std::size_t backslashes = 0;
        while (it != argument.end() && *it == L'\\') {
            ++it;
            ++backslashes;
        }
        if (it == argument.end()) {
            quoted.append(backslashes * 2, L'\\');
            break;
        }
        quoted.append(*it == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        quoted.push_back(*it);
    }
    quoted.push_back(L'"');
    return quoted;
}

// Windows' variable names ignore case.
bool NamesVariable(const std::wstring& entry, const std::string& name) {
    const std::wstring wide = WideFromUtf8(name);
    if (entry.size() <= wide.size() || entry[wide.size()] != L'=') return false;
    return std::equal(wide.begin(), wide.end(), entry.begin(),
                      [](wchar_t a, wchar_t b) { return std::towupper(a) == std::towupper(b); });
}

// This process's environment less the unset and replaced variables, plus the
// set ones, as the block of zero-ended entries that CreateProcessW takes.
std::wstring EnvironmentBlock(const ProcessEnvironment& environment) {
    std::wstring block;
    wchar_t* const strings = ::GetEnvironmentStringsW();
    for (const wchar_t* entry = strings; *entry != L'\0'; entry += std::wcslen(entry) + 1) {
        const std::wstring text = entry;
        const auto dropped = [&](const std::string& name) { return NamesVariable(text, name); };
        if (std::any_of(environment.unset.begin(), environment.unset.end(), dropped)) continue;
        if (std::any_of(environment.set.begin(), environment.set.end(),
                        [&](const auto& variable) { return dropped(variable.first); })) {
            continue;
        }
        block += text;
        block.push_back(L'\0');
    }
    ::FreeEnvironmentStringsW(strings);
    for (const auto& [name, value] : environment.set) {
        std::string entry = name;
        entry += '=';
        entry += value;
        block += WideFromUtf8(entry);
        block.push_back(L'\0');
    }
    block.push_back(L'\0');
    return block;
}

HANDLE OutputFile(const std::filesystem::path& path) {
    SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    return ::CreateFileW(path.wstring().c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                         &inheritable, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
}

std::string ReadAndRemove(const std::filesystem::path& path) {
    std::string bytes;
    {
        std::ifstream in(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::error_code ignored;  // a file still open goes with the test's folder
    std::filesystem::remove(path, ignored);
    return bytes;
}

}  // namespace

ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& arguments,
                         const ProcessEnvironment& environment, const std::filesystem::path& scratch) {
    // Fresh names for every run: the system may close an ended child's copy
    // of the handles a moment after it reports the end (wine does), and a
    // file deleted while still open keeps its name until then.
    static int runs = 0;
    const std::string stem = "process-" + std::to_string(++runs);
    const std::filesystem::path outFile = scratch / (stem + "-stdout.txt");
    const std::filesystem::path errFile = scratch / (stem + "-stderr.txt");
    const std::wstring application = WideFromUtf8(program);
    std::wstring commandLine = QuotedArgument(application);
    for (const std::string& argument : arguments) commandLine += L" " + QuotedArgument(WideFromUtf8(argument));
    std::wstring block = EnvironmentBlock(environment);

    const HANDLE out = OutputFile(outFile);
    const HANDLE err = OutputFile(errFile);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = ::GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = out;
    startup.hStdError = err;
    PROCESS_INFORMATION process{};
    const BOOL started =
        ::CreateProcessW(application.c_str(), commandLine.data(), nullptr, nullptr, TRUE,
                         CREATE_UNICODE_ENVIRONMENT | CREATE_NO_WINDOW, block.data(), nullptr, &startup, &process);
    ::CloseHandle(out);
    ::CloseHandle(err);

    ProcessResult result;
    if (started) {
        ::WaitForSingleObject(process.hProcess, INFINITE);
        DWORD code = 0;
        // Codes from 0xC0000000 on are exceptions that ended the process.
        if (::GetExitCodeProcess(process.hProcess, &code) && code < 0xC0000000)
            result.exitCode = static_cast<int>(code);
        ::CloseHandle(process.hThread);
        ::CloseHandle(process.hProcess);
    }
    result.out = ReadAndRemove(outFile);
    result.err = ReadAndRemove(errFile);
    return result;
}

unsigned long CurrentProcessId() { return ::GetCurrentProcessId(); }

}  // namespace vk::test
