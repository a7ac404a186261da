// The sentences for refusals of the file system. The kinds that mean the same
// at every step (a full disk, a missing folder) are told alike; the others
// are told as what the step was about: a read-only file is not a folder that
// the user may not write in.
#include "trackio/file_failure.h"

#include <filesystem>
#include <system_error>
#include <utility>

#include "fileio/utf8_path.h"
#include "text/printable_bytes.h"

namespace vk {

namespace {

namespace fs = std::filesystem;

// The sentence is a lower-case clause without a full stop, while the advice is made of whole
// sentences. Empty advice means there is nothing to suggest, as for most failures to read.
struct Words {
    std::string sentence;
    std::string advice;
};

// A bare name such as "a.trk" has an empty parent path, which would print as no name at all, so it
// is told as the current folder.
std::string FolderPhrase(const fs::path& folder) {
    return folder.empty() ? std::string("the current folder") : "the folder " + PrintableName(Utf8FromPath(folder));
}

// The outermost folder on the way to `path` that does not exist: the one to
// create first. When every folder exists (a failure reported for a folder
// that has appeared meanwhile), the file's own folder.
fs::path MissingFolder(const std::string& path) {
    // For "a/b/c/t.trk" where only "a" exists, the climb starts at "a/b/c", goes on to "a/b" and
    // stops at "a", so the answer is "a/b".
    const fs::path folder = PathFromUtf8(path).parent_path();
    fs::path missing = folder;
    for (fs::path at = folder; !at.empty();) {
        // With an error code exists() reports a failed look-up instead of throwing. Such a failure
        // ends the climb, and the result is the last folder reached before it.
        std::error_code ec;
        if (fs::exists(at, ec) || ec) break;
        missing = at;
        fs::path up = at.parent_path();
        // The parent of a root is the root itself, so without this test a root that does not exist
        // would keep the loop running for ever. Relative paths end at the empty path instead.
        if (up == at) break;
        at = std::move(up);
    }
    return missing;
}

// True only when the look-up succeeded and found nothing. An empty parent is the current folder
// and counts as present, and a failed look-up counts as not missing. `ec` has to be tested after
// exists(), which sets it.
bool FolderIsMissing(const std::string& path) {
    const fs::path folder = PathFromUtf8(path).parent_path();
    std::error_code ec;
    return !folder.empty() && !fs::exists(folder, ec) && !ec;
}

// A load gets no advice, since creating the folder would not bring back the file that was to be
// read.
Words FolderMissing(const std::string& path, bool saving) {
    return {FolderPhrase(MissingFolder(path)) + " does not exist",
            saving ? "Choose a folder that exists, or create this one first." : ""};
}

Words ReadOnlyFile() {
    return {"the file is read-only", "Save it under another name, or " + HowToMakeWritable() + " and save again."};
}

const Words kFolderInTheWay{"a folder has that name", "Choose another name."};

// What the kinds that mean the same at every step say.
bool DescribeKind(FileErrorKind kind, bool saving, const std::string& path, Words& words) {
    // `words` is set only where true is returned. On false it is untouched, and FileStepError
    // turns to DescribeStep.
    switch (kind) {
        case FileErrorKind::DiskFull:
            words = {"the disk is full", "Free some space on the disk, or save on another one."};
            return true;
        case FileErrorKind::TooLarge:
            words = {"the file would be larger than this system allows",
                     saving ? "Save it on another disk, or have the limit on the size of files raised." : ""};
            return true;
        case FileErrorKind::ReadOnlyDisk:
            words = {"the disk is read-only", saving ? "Save it on another disk." : ""};
            return true;
        case FileErrorKind::NameTooLong:
            words = {"the name is too long",
                     saving ? "Choose a shorter name, or a folder nearer the top of the disk." : ""};
            return true;
        case FileErrorKind::InUse:
            words = {"another program is using the file", "Close it in that program, then try again."};
            return true;
        case FileErrorKind::FolderMissing: words = FolderMissing(path, saving); return true;
        default: return false;
    }
}

// Runs only for the kinds that DescribeKind declined, so a full disk or a name too long does not
// get here. The inner defaults give the general sentence of their step.
Words DescribeStep(FileStep step, FileErrorKind kind, const std::string& path) {
    switch (step) {
        case FileStep::Open:
            switch (kind) {
                case FileErrorKind::NotFound:
                    // NotFound alone does not tell whether the file or a folder above it is
                    // absent, so the disk is looked at again to choose the sentence.
                    return FolderIsMissing(path) ? FolderMissing(path, false) : Words{"the file does not exist", ""};
                case FileErrorKind::AccessDenied: return {"you do not have permission to read it", ""};
                case FileErrorKind::IsFolder: return {"it is a folder, not a file", ""};
                case FileErrorKind::NotAFile: return {"it is a device or a pipe, not a file", ""};
                default: return {"it could not be opened", ""};
            }
        case FileStep::Read:
            if (kind == FileErrorKind::Changed) {
                return {"the file changed while it was read",
                        "Load it again once the program that writes it has finished."};
            }
            return {"it could not be read", ""};
        case FileStep::FollowLink: return {"the link could not be followed to the file it leads to", ""};
        case FileStep::CheckTarget:
            switch (kind) {
                case FileErrorKind::ReadOnlyFile: return ReadOnlyFile();
                case FileErrorKind::IsFolder: return kFolderInTheWay;
                case FileErrorKind::NotAFile:
                    return {"it is a device or a pipe, not a regular file", "Choose another name."};
                case FileErrorKind::AccessDenied: return {"you do not have permission to change it", ""};
                default: return {"it could not be examined", ""};
            }
        case FileStep::CreateBeside: {
            // The new file goes beside the one it replaces: `path` is in that folder.
            const fs::path folder = PathFromUtf8(path).parent_path();
            switch (kind) {
                // A file about to be created cannot itself be the thing not found, so NotFound
                // here is put down to its folder without another look.
                case FileErrorKind::NotFound: return FolderMissing(path, true);
                case FileErrorKind::AccessDenied:
                    return {"you do not have permission to save in " + FolderPhrase(folder), "Choose another folder."};
                default: return {"no new file could be made in " + FolderPhrase(folder), ""};
            }
        }
        case FileStep::GivePermissions:
            return {"the new file could not be given the permissions of the one it replaces", ""};
        case FileStep::Write: return {"it could not be written", ""};
        case FileStep::Flush: return {"it could not be written to the disk", ""};
        case FileStep::Replace:
            switch (kind) {
                case FileErrorKind::ReadOnlyFile: return ReadOnlyFile();
                case FileErrorKind::IsFolder: return kFolderInTheWay;
                case FileErrorKind::AccessDenied: return {"you do not have permission to replace it", ""};
                default: return {"it could not be replaced", ""};
            }
    }
    // Each case above returns, so this is reached only by a step without a case. With no outer
    // default, compilers can warn when a new step is left out.
    return {"the file system refused", ""};
}

}  // namespace

TrackError FileStepError(FileStep step, const PlatformError& error, const std::string& path) {
    // Every step but these two counts as part of a save, which decides both the advice and the
    // error code. A new step that only reads has to be added here.
    const bool saving = step != FileStep::Open && step != FileStep::Read;
    Words words;
    if (!DescribeKind(error.kind, saving, path, words)) words = DescribeStep(step, error.kind, path);
    // A missing folder counts as a missing file only on opening. The same kind during a save gives
    // CannotWrite.
    const bool missing =
        step == FileStep::Open && (error.kind == FileErrorKind::NotFound || error.kind == FileErrorKind::FolderMissing);
    // `missing` is tested first: it implies Open, which is not saving, and would otherwise come
    // out as CannotRead.
    const TrackErrorCode code = missing  ? TrackErrorCode::NoSuchFile
                                : saving ? TrackErrorCode::CannotWrite
                                         : TrackErrorCode::CannotRead;
    // The empty chunk name and the -1 values say that the failure belongs to no chunk or record of
    // the track.
    TrackError failure{code, "", -1, -1, std::move(words.sentence)};
    failure.system = error;
    failure.advice = std::move(words.advice);
    return failure;
}

TrackResult TrackResultFrom(const FileResult& done) {
    TrackResult result;
    // The path is the one stored with the failed step, and the folder named in the sentence is
    // worked out from it.
    if (done.error) result = FileStepError(done.error->step, done.error->error, done.error->path);
    // Set after the error, so that assigning the failure to `result` cannot drop the warnings.
    // They are passed on for successes and failures alike.
    result.warnings = done.warnings;
    return result;
}

}  // namespace vk
