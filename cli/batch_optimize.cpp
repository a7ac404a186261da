// The batch: a pool of jobs that take the tracks largest first, each track
// through the same steps as a single RunOptimize, and the summary at the end.
// When commits wait for the disk, a job hands each written track's commit to
// a commit thread and goes on with its next track meanwhile.
// An interruption is caught (InterruptionCatch): no track is started after
// it, and the file steps of those in flight fail, removing their files.
#include "cli/batch_optimize.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <mutex>
#include <numeric>
#include <optional>
#include <sstream>
#include <thread>
#include <variant>

#include "cli/batch_console.h"
#include "cli/batch_inputs.h"
#include "cli/batch_jobs.h"
#include "cli/batch_progress.h"
#include "cli/batch_summary.h"
#include "cli/batch_system.h"
#include "cli/contained_run.h"
#include "cli/exit_codes.h"
#include "cli/optimize_command.h"
#include "cli/track_steps.h"
#include "fileio/file_system.h"
#include "fileio/utf8_path.h"
#include "text/printable_bytes.h"
#include "trackio/track_file.h"

namespace vk {

namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// Why a track failed: its message on `err` less the headline ("Error Saving
// Track File!"), the notes and the warnings.
std::string FailureReason(const std::string& errText) {
    std::istringstream lines(errText);
    std::string reason;
    bool headline = true;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("note: ", 0) == 0 || line.rfind("warning: ", 0) == 0) continue;
        if (line.rfind("strutwise: ", 0) == 0 && line.find(" took ") != std::string::npos) continue;
        if (headline && !line.empty() && line.back() == '!') {
            headline = false;
            continue;
        }
        if (!reason.empty()) reason += '\n';
        reason += line;
    }
    return reason;
}

// The folders that the outputs go to, made before any work; one that cannot
// be made fails its tracks' saves, which say why.
void MakeOutputFolders(const std::vector<BatchTrack>& tracks) {
    for (const BatchTrack& track : tracks) {
        std::error_code ec;
        std::filesystem::create_directories(PathFromUtf8(track.output).parent_path(), ec);
    }
}

// A track written to its temporary file, waiting for its commit, with what
// its job printed so far.
struct PendingTrack {
    std::size_t index;
    OptimizeEnding ending;
    std::string out;
    std::string err;
    OptimizeOutcome outcome;
    Clock::time_point start;
};

class Batch {
public:
    Batch(const BatchOptimizeArgs& args, std::vector<BatchTrack> tracks, BatchConsole& console,
          std::string_view thousandsSeparator)
        : args_(args), tracks_(std::move(tracks)), console_(console), separator_(thousandsSeparator) {
        summary_.tracks.resize(tracks_.size());
        for (std::size_t i = 0; i < tracks_.size(); ++i) {
            summary_.tracks[i].input = tracks_[i].input;
            summary_.tracks[i].output = SavedTrackFileName(tracks_[i].output);
            summary_.tracks[i].bytesBefore = tracks_[i].size;
            progress_.bytes += tracks_[i].size;
        }
        progress_.tracks = tracks_.size();
        order_.resize(tracks_.size());
        std::iota(order_.begin(), order_.end(), std::size_t{0});
        std::stable_sort(order_.begin(), order_.end(),
                         [&](std::size_t a, std::size_t b) { return tracks_[a].size > tracks_[b].size; });
    }

    [[nodiscard]] std::vector<std::uint64_t> sizesLargestFirst() const {
        std::vector<std::uint64_t> sizes;
        sizes.reserve(order_.size());
        for (const std::size_t i : order_) sizes.push_back(tracks_[i].size);
        return sizes;
    }

    // `jobs` threads load, optimize and write one track at a time each, and
    // hand its commit (the flush to the disk and the rename) to one of
    // `commits` threads when commits wait for the disk (CommitPace).
    BatchSummary run(unsigned jobs, unsigned commits) {
        const InterruptionCatch interruptions;
        start_ = Clock::now();
        jobsLeft_ = jobs;
        pendingLimit_ = commits;
        std::vector<std::thread> threads;
        threads.reserve(jobs + commits);
        for (unsigned j = 0; j < jobs; ++j) threads.emplace_back([this] { work(); });
        for (unsigned c = 0; c < commits; ++c) threads.emplace_back([this] { commitTracks(); });
        {
            std::unique_lock lock(mutex_);
            // At most ten redraws a second, the first at once.
            while (running_ < tracks_.size() || finished_ < started_) {
                progress_.seconds = SecondsSince(start_);
                const std::string line = ProgressLine(progress_, separator_);
                lock.unlock();
                console_.showProgress(line);
                lock.lock();
                changed_.wait_for(lock, std::chrono::milliseconds(100));
                if (InterruptionCatch::caught() != 0) stop_.store(true);
                if (stop_.load() && finished_ == started_) break;
            }
        }
        for (std::thread& thread : threads) thread.join();
        console_.endProgress();
        summary_.seconds = SecondsSince(start_);
        summary_.jobs = jobs;
        summary_.interruption = InterruptionCatch::caught();
        return summary_;
    }

private:
    // A job: the tracks largest first, each up to its commit.
    void work() {
        for (;;) {
            std::size_t index = 0;
            {
                const std::lock_guard lock(mutex_);
                if (InterruptionCatch::caught() != 0) stop_.store(true);
                if (stop_.load() || running_ == order_.size()) {
                    running_ = order_.size();
                    changed_.notify_all();
                    break;
                }
                index = order_[running_++];
                ++started_;
            }
            startTrack(index);
        }
        const std::lock_guard lock(mutex_);
        if (--jobsLeft_ == 0) pendingChanged_.notify_all();
    }

    void startTrack(std::size_t index) {
        const BatchTrack& track = tracks_[index];
        OptimizeArgs single;
        single.input = track.input;
        single.output = track.output;
        single.untilStable = args_.untilStable;
        single.report = args_.report;
        if (args_.pictures) single.picture = SavedTrackFileName(track.output) + ".svg";
        const Clock::time_point start = Clock::now();
        std::ostringstream out;
        std::ostringstream err;
        OptimizeOutcome outcome;
        // As for a single track: a failure of one never reaches the others.
        bool passedOn = false;  // to its commit, which records it
        const int code = RunContained(err, [&] {
            std::variant<int, OptimizeEnding> started = StartOptimize(single, out, err, separator_, &outcome);
            OptimizeEnding* ending = std::get_if<OptimizeEnding>(&started);
            if (ending == nullptr) return std::get<int>(started);
            PendingTrack written{index, std::move(*ending), out.str(), err.str(), outcome, start};
            if (commitPace_.handOn()) {
                handOn(std::move(written));
            } else {
                commit(written);
            }
            passedOn = true;
            return kExitSuccess;
        });
        if (!passedOn) record(index, code, outcome, out.str(), err.str(), start);
    }

    // Waits while as many tracks as there are commit threads wait already:
    // what a job writes cannot outrun the disk by more than that.
    void handOn(PendingTrack track) {
        std::unique_lock lock(mutex_);
        pendingChanged_.wait(lock, [this] { return pending_.size() < pendingLimit_; });
        pending_.push_back(std::move(track));
        pendingChanged_.notify_all();
    }

    // A commit thread: the pending tracks in the order written, until the
    // jobs are done and none is left.
    void commitTracks() {
        for (;;) {
            std::optional<PendingTrack> track;
            {
                std::unique_lock lock(mutex_);
                pendingChanged_.wait(lock, [this] { return !pending_.empty() || jobsLeft_ == 0; });
                if (pending_.empty()) return;
                track.emplace(std::move(pending_.front()));
                pending_.pop_front();
                pendingChanged_.notify_all();
            }
            commit(*track);
        }
    }

    void commit(PendingTrack& track) {
        std::ostringstream out(track.out, std::ios::ate);
        std::ostringstream err(track.err, std::ios::ate);
        const Clock::time_point start = Clock::now();
        const int code = RunContained(err, [&] { return track.ending.finish(out, err); });
        commitPace_.add(SecondsSince(start));
        record(track.index, code, track.outcome, out.str(), err.str(), track.start);
    }

    // The track's result, its output printed whole, and the progress.
    void record(std::size_t index, int code, const OptimizeOutcome& outcome, const std::string& outText,
                const std::string& errText, Clock::time_point start) {
        BatchTrackResult& result = summary_.tracks[index];
        result.seconds = SecondsSince(start);
        result.supportsBefore = outcome.supportsBefore;
        result.supportsAfter = outcome.supportsAfter;
        if (code == kExitSuccess) {
            result.status = TrackStatus::Optimized;
            result.bytesAfter = FileSizeOnDisk(result.output).value_or(0);
        } else if (InterruptionCatch::caught() != 0) {
            result.status = TrackStatus::Abandoned;
        } else {
            result.status = TrackStatus::Failed;
            result.reason = FailureReason(errText);
        }
        if (result.status != TrackStatus::Abandoned) {
            const std::string heading = "== " + PrintableName(tracks_[index].input) + " ==";
            console_.printTrack(heading, args_.json ? std::string() : outText, errText);
        }
        const std::lock_guard lock(mutex_);
        ++finished_;
        ++progress_.tracksDone;
        progress_.bytesDone += tracks_[index].size;
        if (result.status == TrackStatus::Failed) ++progress_.failures;
        changed_.notify_all();
    }

    const BatchOptimizeArgs& args_;
    std::vector<BatchTrack> tracks_;
    BatchConsole& console_;
    std::string_view separator_;
    std::vector<std::size_t> order_;  // largest first
    BatchSummary summary_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::size_t running_ = 0;  // tracks handed out, in `order_`
    std::size_t started_ = 0;
    std::size_t finished_ = 0;
    std::atomic<bool> stop_{false};
    BatchProgress progress_;
    Clock::time_point start_;
    // Tracks written and waiting for a commit thread, at most `pendingLimit_`.
    std::deque<PendingTrack> pending_;
    std::size_t pendingLimit_ = 1;
    std::condition_variable pendingChanged_;
    unsigned jobsLeft_ = 0;  // jobs still handing out tracks
    CommitPace commitPace_;
};

}  // namespace

int RunBatchOptimize(const BatchOptimizeArgs& args, std::ostream& out, std::ostream& err,
                     std::string_view thousandsSeparator, bool progressLine) {
    BatchInputs inputs = CollectBatchTracks(args.inputs, args.outDir, args.recursive);
    for (const std::string& note : inputs.notes) err << note << '\n';
    if (!inputs.problem.empty()) {
        err << "strutwise: " << inputs.problem << '\n';
        return kExitUsage;
    }
    MakeOutputFolders(inputs.tracks);

    BatchConsole console(out, err, progressLine);
    Batch batch(args, std::move(inputs.tracks), console, thousandsSeparator);
    const std::vector<std::uint64_t> sizes = batch.sizesLargestFirst();
    const unsigned wanted = JobsThatFit(args.jobs, sizes, std::nullopt);
    const std::optional<std::uint64_t> available = AvailableMemory();
    const unsigned jobs = JobsThatFit(args.jobs, sizes, available);
    if (jobs < wanted) {
        err << "note: " << jobs << (jobs == 1 ? " job" : " jobs") << " instead of " << wanted
            << ": the largest tracks would not fit together in the memory available ("
            << Megabytes(*available, thousandsSeparator) << ")\n";
    }

    const BatchSummary summary = batch.run(jobs, CommitThreads(jobs));
    if (args.json) {
        WriteSummaryJson(summary, out);
    } else {
        WriteSummaryTable(summary, out, thousandsSeparator);
    }
    if (summary.interruption != 0) return 128 + summary.interruption;
    const bool failed = std::any_of(summary.tracks.begin(), summary.tracks.end(),
                                    [](const BatchTrackResult& t) { return t.status != TrackStatus::Optimized; });
    return failed ? kExitTrackFailure : kExitSuccess;
}

}  // namespace vk
