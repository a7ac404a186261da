// Loading and saving files: the name rules, the file that a save leaves, and
// a save that fails at any step of the file system without costing the file
// that was there.
#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#endif
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "fileio/atomic_file.h"
#include "fileio/file_system.h"
#include "fileio/watched_files.h"
#include "tests/support/sample_document.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/track_fixture.h"
#include "tests/trackio/platform_codes.h"
#include "trackio/file_failure.h"
#include "trackio/track_file.h"

namespace vk {
namespace {

namespace fs = std::filesystem;
using Image = std::vector<std::uint8_t>;

// A fresh folder per test, removed afterwards.
class TrackFileTest : public ::testing::Test {
protected:
    [[nodiscard]] std::string Path(const std::string& name) const { return (dir_ / name).string(); }

    static void Write(const std::string& path, const Image& bytes) {
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    static Image Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    [[nodiscard]] std::vector<std::string> Files() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir_)) names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    test::ScratchFolder scratch_;
    fs::path dir_ = scratch_.path();
};

TEST_F(TrackFileTest, NameRulesDecideBeforeTheDocumentIsTouched) {
    const Image fixture = test::FixtureFile().bytes;
    for (const char* name : {"a.vktrack", "b.VKTRACK", "c.VkTrAcK", "d.vktrack.bak", "e.vk", "vktrack", ".vktrack"}) {
        Write(Path(name), fixture);
    }
    struct Case {
        std::string name;
        bool relative;  // loaded from inside the folder, so the whole name can be short
        std::optional<TrackErrorCode> code;
    };
    const std::vector<Case> cases = {
        {"a.vktrack", false, std::nullopt},
        {"b.VKTRACK", false, std::nullopt},
        {"c.VkTrAcK", false, std::nullopt},
        {"d.vktrack.bak", false, TrackErrorCode::WrongExtension},
        {"e.vk", true, TrackErrorCode::WrongExtension},
        {"vktrack", true, TrackErrorCode::WrongExtension},
        {".vktrack", true, std::nullopt},  // nothing but the extension: still a track's name
        {"missing.vktrack", false, TrackErrorCode::NoSuchFile},
        {"", true, TrackErrorCode::EmptyName},
    };
    const Image before = test::SavedImage(test::MakeRichDocument());
    const fs::path home = fs::current_path();
    fs::current_path(dir_);
    for (const Case& c : cases) {
        TrackDocument doc = test::MakeRichDocument();
        const TrackResult result = LoadTrackFile(doc, c.relative ? c.name : Path(c.name));
        if (!c.code) {
            EXPECT_TRUE(result) << c.name << ": " << result.error->message();
            EXPECT_EQ(test::SavedImage(doc), fixture) << c.name;
            continue;
        }
        ASSERT_FALSE(result) << c.name;
        EXPECT_EQ(result.error->code, *c.code) << c.name;
        EXPECT_EQ(test::SavedImage(doc), before) << c.name << ": the document keeps what it held";
    }
    fs::current_path(home);
}

TEST_F(TrackFileTest, UnreadableFileFailsAndClears) {
    fs::create_directory(Path("folder.vktrack"));
    TrackDocument doc = test::MakeRichDocument();
    const TrackResult result = LoadTrackFile(doc, Path("folder.vktrack"));
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error->code, TrackErrorCode::CannotRead);
    EXPECT_EQ(test::SavedImage(doc), test::SavedImage(TrackDocument{}));
}

TEST_F(TrackFileTest, SaveAppendsTheExtensionOnlyWhenItIsMissing) {
    EXPECT_EQ(SavedTrackFileName("coaster"), "coaster.vktrack");
    EXPECT_EQ(SavedTrackFileName("coaster.VKTrack"), "coaster.VKTrack");
    EXPECT_EQ(SavedTrackFileName("coaster.vktrack.old"), "coaster.vktrack.old.vktrack");
    EXPECT_EQ(SavedTrackFileName("x"), "x.vktrack");
    EXPECT_EQ(SavedTrackFileName(".vktrack"), ".vktrack");
    EXPECT_EQ(SavedTrackFileName("vktrack"), "vktrack.vktrack");

    TrackDocument doc = test::MakeRichDocument();
    const std::string name = Path("coaster");
    ASSERT_TRUE(SaveTrackFile(doc, name));
    EXPECT_EQ(name, Path("coaster")) << "the caller's name is not changed";
    EXPECT_EQ(Files(), std::vector<std::string>{"coaster.vktrack"});
}

TEST_F(TrackFileTest, SaveReplacesALongerFileWithExactlyTheNewBytes) {
    const std::string target = Path("coaster.vktrack");
    Write(target, Image(100000, 0xAB));
    TrackDocument doc = test::MakeRichDocument();
    ASSERT_TRUE(SaveTrackFile(doc, target));
    EXPECT_EQ(Read(target), test::SavedImage(test::MakeRichDocument()));
    EXPECT_EQ(Files(), std::vector<std::string>{"coaster.vktrack"}) << "no temporary file is left";

    TrackDocument again;
    ASSERT_TRUE(LoadTrackFile(again, target));
    EXPECT_EQ(test::SavedImage(again), Read(target));
}

// The save in two steps, as a batch makes it: the commit on another thread,
// after the document is gone; or no commit at all.
TEST_F(TrackFileTest, AWrittenFileIsPutInPlaceOnlyByItsCommit) {
    const std::string target = Path("coaster.vktrack");
    const Image old{'o', 'l', 'd'};
    for (const bool committed : {true, false}) {
        Write(target, old);
        {
            WrittenTrackFile written;
            {
                TrackDocument doc = test::MakeRichDocument();
                ASSERT_TRUE(WriteTrackFileUncommitted(doc, target, written));
            }
            EXPECT_EQ(Read(target), old) << "nothing replaced before the commit";
            EXPECT_EQ(Files().size(), 2U) << "the temporary file beside it";
            if (committed) {
                TrackResult result;
                std::thread([&] { result = written.commit(); }).join();
                EXPECT_TRUE(result);
            }
        }
        EXPECT_EQ(Read(target), committed ? test::SavedImage(test::MakeRichDocument()) : old);
        EXPECT_EQ(Files(), std::vector<std::string>{"coaster.vktrack"}) << "no temporary file is left";
    }
}

// Windows has no permission bits to give.
#ifndef _WIN32
TEST_F(TrackFileTest, NewFileGetsTheUsualPermissions) {
    const mode_t mask = ::umask(027);
    TrackDocument doc;
    const TrackResult saved = SaveTrackFile(doc, Path("new"));
    ::umask(mask);
    ASSERT_TRUE(saved);
    struct stat info {};
    ASSERT_EQ(::stat(Path("new.vktrack").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0666U & ~027U);
}
#endif

// The system's operations, one of which fails with an I/O error when its
// turn comes. Writes are cut into pieces of 1,000 bytes, so a save makes
// several.
class FailingOps : public ForwardingFileOps {
public:
    explicit FailingOps(int failAt) : ForwardingFileOps(SystemFileOps()), failAt_(failAt) {}

    FileFailure createNew(const std::string& path, unsigned mode, int& fd) override {
        if (FileFailure failed = turn()) return failed;
        return ForwardingFileOps::createNew(path, mode, fd);
    }
    FileFailure copyOwnerAndPermissions(const std::string& existing, int fd) override {
        if (FileFailure failed = turn()) return failed;
        return ForwardingFileOps::copyOwnerAndPermissions(existing, fd);
    }
    FileFailure write(int fd, const std::uint8_t* data, std::size_t size, std::size_t& written) override {
        if (FileFailure failed = turn()) return failed;
        return ForwardingFileOps::write(fd, data, std::min<std::size_t>(size, 1000), written);
    }
    FileFailure flush(int fd) override {
        if (FileFailure failed = turn()) return failed;
        return ForwardingFileOps::flush(fd);
    }
    FileFailure close(int fd) override {
        FileFailure closed = ForwardingFileOps::close(fd);  // the descriptor is gone either way
        if (FileFailure failed = turn()) return failed;
        return closed;
    }
    FileFailure rename(const std::string& from, const std::string& to) override {
        if (FileFailure failed = turn()) return failed;
        return ForwardingFileOps::rename(from, to);
    }

    [[nodiscard]] int steps() const { return step_; }

private:
    FileFailure turn() {
        if (step_++ != failAt_) return {};
        return PlatformErrorFromCode(test::kCodes.ioError);
    }
    int failAt_;
    int step_ = 0;
};

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The lines of what the user is told of a failed save of `target`.
std::vector<std::string> SaveFailureLines(const std::string& target, const TrackResult& result) {
    return Lines(FailureText(FileTask::Save, target, result));
}

TEST_F(TrackFileTest, AFailedStepOfTheSaveLeavesTheTargetAsItWas) {
    const Image image = test::SavedImage(test::MakeRichDocument());
    ASSERT_GT(image.size(), 2000U) << "the save must take several writes";

    FailingOps counting(-1);
    ASSERT_TRUE(WriteFileAtomically(Path("count.vktrack"), image, counting));
    const int steps = counting.steps();  // create, permissions, the writes, flush, close, rename
    fs::remove(Path("count.vktrack"));

    const std::string ioError = PlatformErrorFromCode(test::kCodes.ioError).text;
    const Image old{'o', 'l', 'd'};
    for (const bool exists : {true, false}) {
        for (int failAt = 0; failAt < steps; ++failAt) {
            const std::string target = Path("coaster.vktrack");
            if (exists) Write(target, old);
            FailingOps ops(failAt);
            const TrackResult result = TrackResultFrom(WriteFileAtomically(target, image, ops));
            ASSERT_FALSE(result) << failAt;
            EXPECT_EQ(result.error->code, TrackErrorCode::CannotWrite);
            const std::string what = failAt == 0   ? "no new file could be made in the folder " + dir_.string()
                                     : failAt == 1 ? "the new file could not be given the permissions of the one it "
                                                     "replaces"
                                     : failAt < steps - 3 ? "it could not be written"
                                     : failAt < steps - 1 ? "it could not be written to the disk"
                                                          : "it could not be replaced";
            const std::vector<std::string> lines = SaveFailureLines(target, result);
            ASSERT_EQ(lines.size(), 2U) << failAt;
            EXPECT_EQ(lines[0], std::string("Cannot save ").append(target).append(": ").append(what).append("."));
            EXPECT_EQ(lines[1], ioError) << "the system's own words follow";
            if (exists) {
                EXPECT_EQ(Read(target), old) << lines[0];
                EXPECT_EQ(Files(), std::vector<std::string>{"coaster.vktrack"}) << lines[0];
            } else {
                EXPECT_TRUE(Files().empty()) << lines[0];
            }
            fs::remove(target);
        }
    }
}

// A read-only file and a folder that is not there, as the system refuses
// them, and what the user is told: the first line in the user's terms, the
// system's own words after it, then what to do.
TEST_F(TrackFileTest, RealRefusalsAreToldInTheUsersTerms) {
    const std::string readOnly = Path("read-only.vktrack");
    const Image old{'o', 'l', 'd'};
    Write(readOnly, old);
#ifdef _WIN32
    const std::wstring wide = fs::path(readOnly).wstring();
    ASSERT_TRUE(::SetFileAttributesW(wide.c_str(), FILE_ATTRIBUTE_READONLY));
#else
    // No one may write it: a save leaves it alone even when root makes it.
    ASSERT_EQ(::chmod(readOnly.c_str(), 0444), 0);
#endif
    const std::string missing = (dir_ / "NoSuchFolder").string();
    const std::string inMissing = (dir_ / "NoSuchFolder" / "Deeper" / "a.vktrack").string();
    const struct {
        std::string target;
        std::string first;
        std::int64_t code;
        std::string advice;
    } cases[] = {
        {readOnly, "Cannot save " + readOnly + ": the file is read-only.", test::kCodes.accessDenied,
         "Save it under another name, or " + HowToMakeWritable() + " and save again."},
        {inMissing, "Cannot save " + inMissing + ": the folder " + missing + " does not exist.",
         test::kCodes.folderNotFound, "Choose a folder that exists, or create this one first."},
    };
    for (const auto& c : cases) {
        TrackDocument doc = test::MakeRichDocument();
        const TrackResult result = SaveTrackFile(doc, c.target);
        ASSERT_FALSE(result) << c.target;
        EXPECT_EQ(SaveFailureLines(c.target, result),
                  (std::vector<std::string>{c.first, PlatformErrorFromCode(c.code).text, c.advice}));
    }
    EXPECT_EQ(Read(readOnly), old);
    EXPECT_EQ(Files(), std::vector<std::string>{"read-only.vktrack"}) << "no temporary file is left";
#ifdef _WIN32
    ::SetFileAttributesW(wide.c_str(), FILE_ATTRIBUTE_NORMAL);
#endif
}

TEST_F(TrackFileTest, ALoadThatFindsNoFileSaysWhatIsMissing) {
    fs::create_directory(Path("folder.vktrack"));
    const std::string noFile = Path("missing.vktrack");
    const std::string noFolder = (dir_ / "NoSuchFolder" / "a.vktrack").string();
    const std::string folder = Path("folder.vktrack");
    const struct {
        std::string name;
        TrackErrorCode code;
        std::vector<std::string> lines;
    } cases[] = {
        {noFile,
         TrackErrorCode::NoSuchFile,
         {"Cannot load " + noFile + ": the file does not exist.",
          PlatformErrorFromCode(test::kCodes.fileNotFound).text}},
        {noFolder,
         TrackErrorCode::NoSuchFile,
         {"Cannot load " + noFolder + ": the folder " + (dir_ / "NoSuchFolder").string() + " does not exist.",
          PlatformErrorFromCode(test::kCodes.folderNotFound).text}},
        {folder, TrackErrorCode::CannotRead, {"Cannot load " + folder + ": it is a folder, not a file."}},
    };
    for (const auto& c : cases) {
        TrackDocument doc;
        const TrackResult result = LoadTrackFile(doc, c.name);
        ASSERT_FALSE(result) << c.name;
        EXPECT_EQ(result.error->code, c.code) << c.name;
        EXPECT_EQ(Lines(FailureText(FileTask::Load, c.name, result)), c.lines);
    }
}

// ---- What a save keeps ----------------------------------------------------------

#ifndef _WIN32
TEST_F(TrackFileTest, ReplacingAFileKeepsItsPermissions) {
    // With the set-user-ID, set-group-ID and sticky bits, which a change of
    // owner (made when root saves) clears unless the mode is given after it.
    for (const mode_t mode : std::initializer_list<mode_t>{0640, 02775, 01644, 04755}) {
        const std::string target = Path("coaster.vktrack");
        Write(target, Image{'o', 'l', 'd'});
        ASSERT_EQ(::chmod(target.c_str(), mode), 0);
        TrackDocument doc;
        ASSERT_TRUE(SaveTrackFile(doc, target));
        struct stat info {};
        ASSERT_EQ(::stat(target.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, mode) << std::oct << mode;
    }
}

TEST_F(TrackFileTest, ReplacingAFileKeepsItsOwnerWhenRootSaves) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root can give a file to another user";
    const std::string target = Path("coaster.vktrack");
    Write(target, Image{'o', 'l', 'd'});
    ASSERT_EQ(::chown(target.c_str(), 4321, 4322), 0);
    TrackDocument doc;
    ASSERT_TRUE(SaveTrackFile(doc, target));
    struct stat info {};
    ASSERT_EQ(::stat(target.c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, 4321U);
    EXPECT_EQ(info.st_gid, 4322U);
}
#else
// Windows has no permission bits: what a replace keeps there are the replaced
// file's attributes, and a new file gets no special ones.
TEST_F(TrackFileTest, ReplacingAFileKeepsItsAttributes) {
    const std::wstring target = fs::path(Path("coaster.vktrack")).wstring();
    Write(Path("coaster.vktrack"), Image{'o', 'l', 'd'});
    ASSERT_TRUE(::SetFileAttributesW(target.c_str(), FILE_ATTRIBUTE_HIDDEN));
    TrackDocument doc = test::MakeRichDocument();
    ASSERT_TRUE(SaveTrackFile(doc, Path("coaster.vktrack")));
    EXPECT_EQ(Read(Path("coaster.vktrack")), test::SavedImage(test::MakeRichDocument()));
    EXPECT_NE(::GetFileAttributesW(target.c_str()) & FILE_ATTRIBUTE_HIDDEN, 0U);

    ASSERT_TRUE(SaveTrackFile(doc, Path("new")));
    const DWORD fresh = ::GetFileAttributesW(fs::path(Path("new.vktrack")).wstring().c_str());
    EXPECT_EQ(fresh & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_SYSTEM), 0U);
}

TEST_F(TrackFileTest, OnlyARegularFileIsRead) {
    fs::create_directories(Path("folder.vktrack"));
    TrackDocument doc;
    const TrackResult result = LoadTrackFile(doc, Path("folder.vktrack"));
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error->code, TrackErrorCode::CannotRead);
    EXPECT_EQ(result.error->message(), "it is a folder, not a file");
}
#endif

// Whatever stands at the target that is not a regular file (reached directly
// or through a link) is refused before anything is written, as is a name
// that ends in a separator: a save never swaps a device, a pipe or a folder
// for a file, nor writes a hidden ".vktrack" into a folder.
TEST_F(TrackFileTest, OnlyARegularFileIsReplaced) {
    fs::create_directories(Path("folder.vktrack"));
    const std::string sep(1, fs::path::preferred_separator);
    const std::string notRegular = "it is a device or a pipe, not a regular file.";
    const std::string namesFolder = "it names a folder, not a file.";
    struct Case {
        std::string name;
        std::string sentence;
    };
    std::vector<Case> cases = {
        {"folder.vktrack", "a folder has that name."},
        {"folder.vktrack" + sep, namesFolder},
        {"new-folder" + sep, namesFolder},
    };
#ifdef _WIN32
    // Windows keeps these names for its devices in every folder.
    for (const char* device : {"CON", "nul.vktrack", "COM1.vktrack", "lpt1", "Aux.txt", "conin$"}) {
        cases.push_back({device, notRegular});
    }
#else
    ASSERT_EQ(::mkfifo(Path("pipe.vktrack").c_str(), 0600), 0);
    fs::create_symlink("/dev/null", Path("null.vktrack"));
    fs::create_symlink("pipe.vktrack", Path("to-pipe.vktrack"));
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(sock, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string socketPath = Path("socket.vktrack");
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    std::copy(socketPath.begin(), socketPath.end(), address.sun_path);
    ASSERT_EQ(::bind(sock, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    for (const char* special : {"pipe.vktrack", "null.vktrack", "to-pipe.vktrack", "socket.vktrack"}) {
        cases.push_back({special, notRegular});
    }
#endif
    const std::vector<std::string> before = Files();
    for (const Case& c : cases) {
        const std::string name = Path(c.name);
        TrackDocument doc = test::MakeRichDocument();
        const TrackResult result = SaveTrackFile(doc, name);
        ASSERT_FALSE(result) << c.name;
        EXPECT_EQ(SaveFailureLines(SavedTrackFileName(name), result).at(0),
                  "Cannot save " + SavedTrackFileName(name) + ": " + c.sentence)
            << c.name;
        EXPECT_EQ(Files(), before) << c.name << ": nothing is written";
        EXPECT_TRUE(fs::is_empty(Path("folder.vktrack"))) << c.name;
    }
#ifndef _WIN32
    ::close(sock);
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
    EXPECT_TRUE(fs::is_symlink(Path("null.vktrack")));
    EXPECT_TRUE(fs::is_fifo(Path("pipe.vktrack")));
#endif
}

// Records the flushes of the folder, and fails them when asked to.
class FolderFlushes : public ForwardingFileOps {
public:
    explicit FolderFlushes(bool fail) : ForwardingFileOps(SystemFileOps()), fail_(fail) {}
    FileFailure flushFolder(const std::string& file) override {
        flushed.push_back(file);
        if (!fail_) return ForwardingFileOps::flushFolder(file);
        return PlatformErrorFromCode(test::kCodes.ioError);
    }
    std::vector<std::string> flushed;

private:
    bool fail_;
};

#ifndef _WIN32
TEST_F(TrackFileTest, ALinkStaysALinkAndTheFileItLeadsToIsReplaced) {
    // link.vktrack -> hop.vktrack -> tracks/real.vktrack, both links relative.
    fs::create_directories(Path("tracks"));
    Write(Path("tracks/real.vktrack"), Image{'o', 'l', 'd'});
    fs::create_symlink("tracks/real.vktrack", Path("hop.vktrack"));
    fs::create_symlink("hop.vktrack", Path("link.vktrack"));
    TrackDocument doc = test::MakeRichDocument();
    FolderFlushes ops(false);
    ASSERT_TRUE(SaveTrackFile(doc, Path("link.vktrack"), ops));
    // The rename happened in the real file's folder, so that is the one flushed.
    ASSERT_EQ(ops.flushed.size(), 1U);
    EXPECT_TRUE(fs::equivalent(fs::path(ops.flushed[0]).parent_path(), Path("tracks"))) << ops.flushed[0];
    EXPECT_TRUE(fs::is_symlink(Path("link.vktrack")));
    EXPECT_TRUE(fs::is_symlink(Path("hop.vktrack")));
    EXPECT_EQ(Read(Path("tracks/real.vktrack")), test::SavedImage(test::MakeRichDocument()));
    EXPECT_EQ(Files(), (std::vector<std::string>{"hop.vktrack", "link.vktrack", "tracks"}));
    EXPECT_EQ(fs::directory_iterator(Path("tracks"))->path().filename(), "real.vktrack") << "no temporary file left";
}
#endif

TEST_F(TrackFileTest, ANameAsLongAsTheFileSystemAllowsSaves) {
    const std::string name = std::string(255 - 8, 'n') + ".vktrack";
    TrackDocument doc;
    ASSERT_TRUE(SaveTrackFile(doc, Path(name)));
    EXPECT_EQ(Files(), std::vector<std::string>{name});
}

TEST_F(TrackFileTest, TheFolderIsFlushedAfterTheRenameAndAFailureIsAWarning) {
    const std::string target = Path("coaster.vktrack");
    const Image image = test::SavedImage(test::MakeRichDocument());
    FolderFlushes ops(true);
    const TrackResult result = TrackResultFrom(WriteFileAtomically(target, image, ops));
    ASSERT_TRUE(result) << "the file is in place";
    EXPECT_EQ(ops.flushed, std::vector<std::string>{target});
    ASSERT_EQ(result.warnings.size(), 1U);
    EXPECT_EQ(result.warnings[0], "the file is saved, but its folder could not be flushed to the disk: " +
                                      PlatformErrorFromCode(test::kCodes.ioError).text);
    EXPECT_EQ(Read(target), image);
}

#ifndef _WIN32
// Raises `signal` in the middle of writing, as a user's Ctrl-C or a kill would.
class InterruptedWrite : public ForwardingFileOps {
public:
    explicit InterruptedWrite(int signal) : ForwardingFileOps(SystemFileOps()), signal_(signal) {}
    FileFailure write(int fd, const std::uint8_t* data, std::size_t size, std::size_t& written) override {
        FileFailure failed = ForwardingFileOps::write(fd, data, size / 2, written);
        ::raise(signal_);
        return failed;
    }

private:
    int signal_;
};

TEST_F(TrackFileTest, AnInterruptedSaveRemovesItsTemporaryFileAndEndsAsTheSignalWould) {
    const std::string target = Path("coaster.vktrack");
    const Image old{'o', 'l', 'd'};
    const Image image = test::SavedImage(test::MakeRichDocument());
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        Write(target, old);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            InterruptedWrite ops(signal);
            static_cast<void>(WriteFileAtomically(target, image, ops));
            ::_exit(0);  // not reached: the signal ends the process
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << signal << ": the shell shows " << 128 + signal;
        EXPECT_EQ(WTERMSIG(status), signal);
        EXPECT_EQ(Read(target), old) << signal;
        EXPECT_EQ(Files(), std::vector<std::string>{"coaster.vktrack"}) << signal;
    }
}

// Raises `signal` while the new file replaces the target: in the flush of the
// folder, after the rename, or in a rename that then fails.
class InterruptedReplace : public ForwardingFileOps {
public:
    InterruptedReplace(int signal, bool inRename)
        : ForwardingFileOps(SystemFileOps()), signal_(signal), inRename_(inRename) {}
    FileFailure rename(const std::string& from, const std::string& to) override {
        if (!inRename_) return ForwardingFileOps::rename(from, to);
        ::raise(signal_);
        return PlatformErrorFromCode(test::kCodes.accessDenied);
    }
    FileFailure flushFolder(const std::string& file) override {
        if (!inRename_) ::raise(signal_);
        return ForwardingFileOps::flushFolder(file);
    }

private:
    int signal_;
    bool inRename_;
};

// Once the new file is in place the save is done: an interruption in the
// folder's flush is dropped and the save reports success. One in a rename
// that fails ends the process as the signal would, without a temporary file.
TEST_F(TrackFileTest, AnInterruptionOnceTheFileIsInPlaceLetsTheSaveSucceed) {
    const std::string target = Path("coaster.vktrack");
    const Image old{'o', 'l', 'd'};
    const Image image = test::SavedImage(test::MakeRichDocument());
    for (const bool inRename : {false, true}) {
        for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
            SCOPED_TRACE(std::to_string(signal) + (inRename ? " in the rename" : " in the folder's flush"));
            Write(target, old);
            const pid_t child = ::fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                InterruptedReplace ops(signal, inRename);
                const TrackResult result = TrackResultFrom(WriteFileAtomically(target, image, ops));
                ::_exit(result && result.warnings.empty() ? 0 : 1);
            }
            int status = 0;
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            if (inRename) {
                ASSERT_TRUE(WIFSIGNALED(status));
                EXPECT_EQ(WTERMSIG(status), signal);
                EXPECT_EQ(Read(target), old);
            } else {
                ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
                EXPECT_EQ(WEXITSTATUS(status), 0) << "the save reports success";
                EXPECT_EQ(Read(target), image);
            }
            EXPECT_EQ(Files(), std::vector<std::string>{"coaster.vktrack"});
        }
    }
}
#endif

#ifndef _WIN32
// Saves in flight on several threads: an interruption removes each of
// their temporary files, leaves alone the one being put in place, and a
// caught interruption fails the steps that follow instead of ending the
// process.
TEST_F(TrackFileTest, ACaughtInterruptionRemovesTheTemporaryFileOfEverySaveInFlight) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        int failures = 0;
        const auto check = [&](bool ok) { failures += ok ? 0 : 1; };
        {
            const InterruptionCatch interruptions;
            std::vector<std::unique_ptr<AtomicFileWrite>> writes;
            for (const char* name : {"a.vktrack", "b.vktrack", "c.vktrack"}) {
                writes.push_back(std::make_unique<AtomicFileWrite>(Path(name)));
                check(writes.back()->open().ok());
                check(writes.back()->append(Image{'n', 'e', 'w'}).ok());
            }
            check(Files().size() == 3);  // the temporary files
            ::raise(SIGINT);
            check(InterruptionCatch::caught() == SIGINT);
            check(Files().empty());
            const FileResult appended = writes[0]->append(Image{'!'});
            check(!appended.ok() && appended.error->error.code == EINTR);
            check(!writes[1]->commit().ok());
            check(!AtomicFileWrite(Path("d.vktrack")).open().ok());  // nothing new after it
        }
        check(InterruptionCatch::caught() == 0);
        check(Files().empty());
        ::_exit(failures);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), 0) << "failed checks";
    EXPECT_TRUE(Files().empty());
}
#endif

TEST(WatchedFiles, RemovesEveryWatchedFileButTheHeldOnes) {
    WatchedFiles<char> watched;
    for (const char* name : {"a", "b", "c"}) EXPECT_TRUE(watched.watch(name));
    EXPECT_TRUE(watched.hold("b", true));
    EXPECT_TRUE(watched.anyHeld());
    std::vector<std::string> removed;
    watched.removeAll([&](const char* name) { removed.emplace_back(name); });
    EXPECT_EQ(removed, (std::vector<std::string>{"a", "c"}));
    removed.clear();
    watched.removeAll([&](const char* name) { removed.emplace_back(name); });
    EXPECT_TRUE(removed.empty()) << "each only once";
    EXPECT_FALSE(watched.hold("a", true)) << "removed already: nothing to hold";
    EXPECT_TRUE(watched.forget("b")) << "it was held";
    EXPECT_FALSE(watched.anyHeld());
    for (const char* name : {"a", "c"}) EXPECT_FALSE(watched.forget(name));
    // Every slot is free again, and a full table says so.
    for (std::size_t i = 0; i < WatchedFiles<char>::kSlots; ++i) ASSERT_TRUE(watched.watch(std::to_string(i)));
    EXPECT_FALSE(watched.watch("one too many"));
}

#ifndef _WIN32
TEST_F(TrackFileTest, OnlyARegularFileIsRead) {
    ASSERT_EQ(::mkfifo(Path("pipe.vktrack").c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", Path("device.vktrack"));
    for (const char* name : {"pipe.vktrack", "device.vktrack"}) {
        TrackDocument doc;
        // A FIFO with no writer would block, the device would never end.
        const TrackResult result = LoadTrackFile(doc, Path(name));
        ASSERT_FALSE(result) << name;
        EXPECT_EQ(result.error->code, TrackErrorCode::CannotRead) << name;
        EXPECT_EQ(result.error->message(), "it is a device or a pipe, not a file") << name;
    }
}
#endif

// The file is read in blocks, the next ones ahead, and decoded as they come:
// it loads as its whole image does, whole or cut short, whatever the blocks.
TEST_F(TrackFileTest, AFileLoadsAsItsImageDoesWhateverItsBlocks) {
    // More than one block of the default size, about 4.8 MB.
    const Image whole = test::SavedImage(test::MakeRichDocument({.tubes = 100000}));
    const Image cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(whole.size() / 2 + 3));
    for (const Image* image : {&whole, &cut}) {
        const std::string name = Path(image == &whole ? "whole.vktrack" : "cut.vktrack");
        Write(name, *image);
        TrackDocument expected;
        ChunkWalk expectedWalk;
        const TrackResult fromImage = LoadTrackImage(expected, *image, &expectedWalk);
        for (const StreamSettings& settings : {StreamSettings{}, StreamSettings{.readAhead = false},
                                               StreamSettings{65521, true}, StreamSettings{4093, false}}) {
            const std::string what =
                name + ", blocks of " + std::to_string(settings.blockSize) + (settings.readAhead ? ", read ahead" : "");
            TrackDocument doc;
            ChunkWalk walk;
            const TrackResult result = LoadTrackFile(doc, name, &walk, settings);
            ASSERT_EQ(result.ok(), fromImage.ok()) << what;
            if (!result) {
                EXPECT_EQ(result.error->message(), fromImage.error->message()) << what;
                continue;
            }
            EXPECT_EQ(walk.size(), expectedWalk.size()) << what;
            EXPECT_EQ(test::SavedImage(doc), whole) << what;
        }
    }
}

// A load compares the file with what it was at the open once its last bytes
// are in. POSIX systems let anyone write a file in place while it is read,
// so the check must see every such write, even one that keeps the size and
// sets the modification time back; Windows lets no one write it meanwhile.
TEST_F(TrackFileTest, AFileWrittenToWhileItIsReadIsNoticed) {
    const Image image = test::FixtureFile().bytes;
    struct Case {
        const char* what;
        bool write;
        bool keepSize;
        bool setTimeBack;
    };
    for (const Case& c :
         {Case{"untouched", false, false, false}, Case{"overwritten in place", true, true, false},
          Case{"overwritten, its time set back", true, true, true}, Case{"grown", true, false, false}}) {
        const std::string name = Path("written.vktrack");
        Write(name, image);
        const fs::file_time_type before = fs::last_write_time(name);
        InputFile file;
        ASSERT_FALSE(file.open(name)) << c.what;
        Image read(image.size());
        std::size_t got = 0;
        ASSERT_FALSE(ReadUpTo(file, read.data(), read.size(), got)) << c.what;
        if (c.write) {
            std::fstream writer(name, std::ios::binary | std::ios::in | std::ios::out | std::ios::ate);
#ifdef _WIN32
            EXPECT_FALSE(writer.is_open()) << c.what << ": a writer got in while the file was open";
            continue;
#endif
            ASSERT_TRUE(writer.is_open()) << c.what;
            if (c.keepSize) writer.seekp(100);
            writer.write("ZZZZ", 4);
            writer.close();
            if (c.setTimeBack) fs::last_write_time(name, before);
        }
        const FileFailure unchanged = file.confirmUnchanged();
        if (!c.write) {
            EXPECT_FALSE(unchanged) << c.what;
            continue;
        }
        ASSERT_TRUE(unchanged) << c.what;
        EXPECT_EQ(unchanged->kind, FileErrorKind::Changed) << c.what;
    }
}

TEST_F(TrackFileTest, AFileOfAnotherKindIsTurnedAwayOnItsFirstBytes) {
    // 3 GB that would take a while to read and a buffer as large.
    const std::string name = Path("huge.vktrack");
    Write(name, Image{'P', 'K', 3, 4});
    fs::resize_file(name, std::uintmax_t{3} << 30);
    TrackDocument doc;
    const TrackResult result = LoadTrackFile(doc, name);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error->code, TrackErrorCode::WrongMagic);
    EXPECT_EQ(result.error->offset, 0);
}

}  // namespace
}  // namespace vk
