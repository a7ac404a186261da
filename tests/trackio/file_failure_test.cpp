// What the user is told when the file system refuses a step of a save or a
// load: each refusal, injected through the file system seam with the
// platform's own code, gives its first line in the user's terms, then the
// system's own words, then what to do; and never the name of our temporary
// file, unless it is left behind.
#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#endif

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/sample_document.h"
#include "tests/support/scratch_folder.h"
#include "tests/trackio/platform_codes.h"
#include "trackio/file_failure.h"
#include "trackio/track_file.h"

namespace vk {
namespace {

namespace fs = std::filesystem;
using test::kCodes;

// Refuses chosen steps of a save with a platform error code and checks both the text built from
// the failure and the state of the folder afterwards. An Op names the step; RefusingOps looks it
// up in a map and either returns the stored error or forwards to the system's operations. The save
// tests run SaveTrackFile over a folder holding one file with the bytes "old", then compare lines,
// bytes and file count. The load test touches no file and builds its errors from FileStepError.
// The expected system line is asked of the platform, so no wording of it is fixed here.
enum class Op { ResolveLinks, CheckReplaceable, CreateNew, CopyPermissions, Write, Flush, Close, Rename, Remove };

// The system's operations, with those named refused as the platform refuses
// them.
class RefusingOps final : public ForwardingFileOps {
public:
    // Each code becomes a PlatformError once, by the same function the tests use for their
    // expected text, so both sides hold the same words.
    explicit RefusingOps(const std::map<Op, std::int64_t>& refused) : ForwardingFileOps(SystemFileOps()) {
        for (const auto& [op, code] : refused) refused_[op] = PlatformErrorFromCode(code);
    }

    FileFailure resolveLinks(const std::string& path, std::string& resolved) override {
        // A refusal returns before the real call, so `resolved` keeps whatever the caller put in
        // it.
        if (FileFailure failed = refusal(Op::ResolveLinks)) return failed;
        return ForwardingFileOps::resolveLinks(path, resolved);
    }
    FileFailure checkReplaceable(const std::string& existing) override {
        if (FileFailure failed = refusal(Op::CheckReplaceable)) return failed;
        return ForwardingFileOps::checkReplaceable(existing);
    }
    FileFailure createNew(const std::string& path, unsigned mode, int& fd) override {
        if (FileFailure failed = refusal(Op::CreateNew)) return failed;
        // Noted after the refusal check, so a refused creation leaves `created` empty. A later
        // creation would overwrite the name.
        created = path;
        return ForwardingFileOps::createNew(path, mode, fd);
    }
    FileFailure copyOwnerAndPermissions(const std::string& existing, int fd) override {
        if (FileFailure failed = refusal(Op::CopyPermissions)) return failed;
        return ForwardingFileOps::copyOwnerAndPermissions(existing, fd);
    }
    FileFailure write(int fd, const std::uint8_t* data, std::size_t size, std::size_t& written) override {
        // The refusal comes before a single byte is written and leaves `written` alone.
        if (FileFailure failed = refusal(Op::Write)) return failed;
        return ForwardingFileOps::write(fd, data, size, written);
    }
    FileFailure flush(int fd) override {
        if (FileFailure failed = refusal(Op::Flush)) return failed;
        return ForwardingFileOps::flush(fd);
    }
    FileFailure close(int fd) override {
        // Closing for real first keeps a refused close from leaking the descriptor. On Windows a
        // file still open can usually not be removed, and the file count would then show it. If
        // both fail, the injected refusal is the one returned.
        FileFailure closed = ForwardingFileOps::close(fd);  // gone either way
        if (FileFailure failed = refusal(Op::Close)) return failed;
        return closed;
    }
    FileFailure rename(const std::string& from, const std::string& to) override {
        if (FileFailure failed = refusal(Op::Rename)) return failed;
        return ForwardingFileOps::rename(from, to);
    }
    FileFailure remove(const std::string& path) override {
        // A refused removal leaves the file on the disk, whatever the code says, so a test that
        // refuses it has to delete `created` itself.
        if (FileFailure failed = refusal(Op::Remove)) return failed;
        return ForwardingFileOps::remove(path);
    }

    std::string created;  // the temporary file's name

private:
    // An operation not in the map gives an empty FileFailure, which tests false and lets the call
    // through. A listed one is refused at each call, not just the first.
    [[nodiscard]] FileFailure refusal(Op op) const {
        const auto found = refused_.find(op);
        return found == refused_.end() ? FileFailure{} : FileFailure{found->second};
    }
    std::map<Op, PlatformError> refused_;
};

// A line break at the very end adds no empty line, but one in the middle does: "a\n\nb\n" gives
// "a", "" and "b". A stray blank line in a message therefore fails the comparison.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

class FileFailureTest : public ::testing::Test {
protected:
    void SetUp() override {
        target_ = (dir_ / "coaster.vktrack").string();
        // The unnamed stream is destroyed at the end of the statement, so the bytes are in the
        // file before a save starts.
        std::ofstream(target_, std::ios::binary) << "old";
    }

    // A target that is missing or cannot be opened reads as an empty string, so comparing with
    // "old" catches that too.
    [[nodiscard]] std::string TargetBytes() const {
        std::ifstream in(target_, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // The target counts as well, so 1 means that no other file is in the folder.
    [[nodiscard]] std::size_t FileCount() const {
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()));
    }

    test::ScratchFolder scratch_;
    // Members are initialised in the order they are declared: scratch_ has to stay above dir_,
    // which asks it for its path.
    fs::path dir_ = scratch_.path();
    std::string target_;
};

TEST_F(FileFailureTest, EveryRefusedStepOfASaveIsToldInTheUsersTermsThenInTheSystems) {
    const std::string folder = dir_.string();
    // One step is refused per case. An empty advice means that the text must end after the
    // system's words.
    const struct {
        Op op;
        std::int64_t code;
        std::string sentence;
        std::string advice;
    } cases[] = {
        {Op::CreateNew, kCodes.accessDenied, "you do not have permission to save in the folder " + folder,
         "Choose another folder."},
        // The folder is there after all: the refusal still names it.
        {Op::CreateNew, kCodes.folderNotFound, "the folder " + folder + " does not exist",
         "Choose a folder that exists, or create this one first."},
        {Op::CreateNew, kCodes.diskFull, "the disk is full", "Free some space on the disk, or save on another one."},
        {Op::CreateNew, kCodes.nameTooLong, "the name is too long",
         "Choose a shorter name, or a folder nearer the top of the disk."},
        {Op::CreateNew, kCodes.readOnlyDisk, "the disk is read-only", "Save it on another disk."},
        {Op::CreateNew, kCodes.ioError, "no new file could be made in the folder " + folder, ""},
        {Op::ResolveLinks, kCodes.tooManyLinks, "the link could not be followed to the file it leads to", ""},
        // A chain of links may lead to a name longer than the system takes.
        {Op::ResolveLinks, kCodes.nameTooLong, "the name is too long",
         "Choose a shorter name, or a folder nearer the top of the disk."},
        {Op::CheckReplaceable, kCodes.accessDenied, "you do not have permission to change it", ""},
        {Op::CopyPermissions, kCodes.accessDenied,
         "the new file could not be given the permissions of the one it replaces", ""},
        {Op::Write, kCodes.diskFull, "the disk is full", "Free some space on the disk, or save on another one."},
        {Op::Write, kCodes.quotaExceeded, "the disk is full", "Free some space on the disk, or save on another one."},
        {Op::Write, kCodes.fileTooLarge, "the file would be larger than this system allows",
         "Save it on another disk, or have the limit on the size of files raised."},
        {Op::Write, kCodes.ioError, "it could not be written", ""},
        {Op::Flush, kCodes.ioError, "it could not be written to the disk", ""},
        // A full disk may only show when the file is closed (on a network drive).
        {Op::Close, kCodes.diskFull, "the disk is full", "Free some space on the disk, or save on another one."},
        {Op::Rename, kCodes.accessDenied, "you do not have permission to replace it", ""},
        {Op::Rename, kCodes.inUse, "another program is using the file", "Close it in that program, then try again."},
    };
    for (const auto& c : cases) {
        const std::string systemText = PlatformErrorFromCode(c.code).text;
        SCOPED_TRACE(systemText);
        // The operations and the document are new for each case but the target is shared, which
        // works because each case has to leave it as "old".
        RefusingOps ops({{c.op, c.code}});
        TrackDocument doc = test::MakeRichDocument();
        const TrackResult result = SaveTrackFile(doc, target_, ops);
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error->code, TrackErrorCode::CannotWrite);
        const std::string text = FailureText(FileTask::Save, target_, result);
        // A write refused with diskFull must give three lines: the sentence "the disk is full",
        // the system's text, then the advice about free space. Refused with ioError it gives two,
        // as there is no advice.
        std::vector<std::string> expected{"Cannot save " + target_ + ": " + c.sentence + ".", systemText};
        if (!c.advice.empty()) expected.push_back(c.advice);
        EXPECT_EQ(Lines(text), expected);
        // An empty system text would match the empty second line expected above, so it is checked
        // by itself.
        EXPECT_FALSE(systemText.empty());
        EXPECT_EQ(text.find(".strutwise-"), std::string::npos) << "our temporary file is no business of the user's";
        EXPECT_EQ(TargetBytes(), "old");
        EXPECT_EQ(FileCount(), 1U) << "nothing is left behind";
    }
}

// A temporary file that cannot be removed after a failed step (a folder that
// takes new files but lets none go, as an append-only one) is named, so that
// the user can delete it, whichever step failed.
TEST_F(FileFailureTest, ATemporaryFileLeftBehindIsNamed) {
    const struct {
        Op op;
        std::int64_t code;
        std::string sentence;
    } cases[] = {
        {Op::Write, kCodes.diskFull, "the disk is full"},
        {Op::Flush, kCodes.ioError, "it could not be written to the disk"},
        {Op::Rename, kCodes.accessDenied, "you do not have permission to replace it"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sentence);
        // The first refusal makes the save fail and the second makes its clean-up fail, so the
        // temporary file stays in the folder.
        RefusingOps ops({{c.op, c.code}, {Op::Remove, kCodes.accessDenied}});
        TrackDocument doc = test::MakeRichDocument();
        const TrackResult result = SaveTrackFile(doc, target_, ops);
        ASSERT_FALSE(result);
        ASSERT_FALSE(ops.created.empty());
        const std::vector<std::string> lines = Lines(FailureText(FileTask::Save, target_, result));
        // A lower bound, since advice may stand between the system's words and the name of the
        // file, as for a full disk. It also guards front() and back(), which are undefined on an
        // empty vector.
        ASSERT_GE(lines.size(), 3U);
        EXPECT_EQ(lines.front(), "Cannot save " + target_ + ": " + c.sentence + ".");
        EXPECT_EQ(lines.back(), "a temporary file could not be removed: " + ops.created + " (" +
                                    PlatformErrorFromCode(kCodes.accessDenied).text + ")");
        EXPECT_EQ(TargetBytes(), "old");
        // The folder is shared by the cases, so the leftover is deleted before the next one.
        fs::remove(ops.created);
    }
    // One already gone when its removal is tried is not left behind.
    RefusingOps ops({{Op::Write, kCodes.diskFull}, {Op::Remove, kCodes.fileNotFound}});
    TrackDocument doc = test::MakeRichDocument();
    const TrackResult result = SaveTrackFile(doc, target_, ops);
    ASSERT_FALSE(result);
    EXPECT_EQ(FailureText(FileTask::Save, target_, result).find("temporary"), std::string::npos);
    fs::remove(ops.created);
}

TEST(FileFailure, TheStepsOfALoadAreToldAsALoads) {
    // The name is only put into the text; the file need not exist.
    const std::string name = (fs::temp_directory_path() / "park.vktrack").string();
    // The same code reads differently by step: ioError is "could not be opened" for Open and
    // "could not be read" for Read. Only fileNotFound gives NoSuchFile here, the others give
    // CannotRead.
    const struct {
        FileStep step;
        std::int64_t code;
        TrackErrorCode error;
        std::string sentence;
        std::string advice;
    } cases[] = {
        {FileStep::Open, kCodes.accessDenied, TrackErrorCode::CannotRead, "you do not have permission to read it", ""},
        {FileStep::Open, kCodes.fileNotFound, TrackErrorCode::NoSuchFile, "the file does not exist", ""},
        {FileStep::Open, kCodes.inUse, TrackErrorCode::CannotRead, "another program is using the file",
         "Close it in that program, then try again."},
        {FileStep::Open, kCodes.ioError, TrackErrorCode::CannotRead, "it could not be opened", ""},
        {FileStep::Read, kCodes.ioError, TrackErrorCode::CannotRead, "it could not be read", ""},
    };
    for (const auto& c : cases) {
        const PlatformError error = PlatformErrorFromCode(c.code);
        TrackResult result{FileStepError(c.step, error, name)};
        EXPECT_EQ(result.error->code, c.error) << c.sentence;
        std::vector<std::string> expected{"Cannot load " + name + ": " + c.sentence + ".", error.text};
        if (!c.advice.empty()) expected.push_back(c.advice);
        EXPECT_EQ(Lines(FailureText(FileTask::Load, name, result)), expected);
    }
}

// The words that follow are the system's own: strerror's on POSIX,
// FormatMessageW's on Windows (never the C runtime's English for an errno).
TEST(FileFailure, ThePlatformsErrorCarriesItsCodeAndItsOwnWords) {
    for (const std::int64_t code : {kCodes.accessDenied, kCodes.fileNotFound, kCodes.folderNotFound, kCodes.diskFull,
                                    kCodes.nameTooLong, kCodes.readOnlyDisk, kCodes.inUse, kCodes.ioError}) {
        const PlatformError error = PlatformErrorFromCode(code);
        EXPECT_EQ(error.code, code);
#ifdef _WIN32
        wchar_t buffer[512] = {};
        // Inserts are ignored because no arguments are passed: a placeholder such as %1 stays in
        // the text as it is. Language 0 lets the system choose, as the user's own language may not
        // be English.
        const DWORD length = ::FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                              static_cast<DWORD>(code), 0, buffer, 512, nullptr);
        ASSERT_GT(length, 0U) << code;
        // System messages usually end in a line break, so trailing breaks and spaces are cut
        // before comparing: "Denied.\r\n" becomes "Denied.".
        std::wstring own(buffer, length);
        while (!own.empty() && (own.back() == L'\r' || own.back() == L'\n' || own.back() == L' ')) own.pop_back();
        // The bytes go through a u8string so that the path reads them as UTF-8. From a plain
        // string Windows would take them in the active code page, and accented letters would not
        // match.
        EXPECT_EQ(fs::path(std::u8string(error.text.begin(), error.text.end())).wstring(), own) << code;
#else
        EXPECT_EQ(error.text, std::strerror(static_cast<int>(code))) << code;
#endif
    }
}

}  // namespace
}  // namespace vk
