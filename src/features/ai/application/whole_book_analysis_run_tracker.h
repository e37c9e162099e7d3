#pragma once
// The whole-book runs live in this process, one per work: a second flow of
// a work that is already running starts nothing, and an orderly end of the
// application asks every live run to pause at its checkpoint and waits a
// while for them to stop, so the record ends paused instead of running.
//
//     std::optional<WholeBookRunClaim> claim = tracker.claim(workId);
//     if (!claim) return;            // already running
//     claim->attach(runner);         // pauseAll() reaches it from now on

#include <QHash>
#include <QString>

#include <QCoroTask>

#include <chrono>
#include <memory>
#include <optional>

namespace quillory {
class SharedCompletion;
class SingleShotTimer;
}  // namespace quillory

namespace quillory::ai {

class WholeBookAnalysisRunner;
class WholeBookAnalysisRunTracker;

// A work's place in the tracker, held for one flow; its end frees the work.
class WholeBookRunClaim {
public:
    WholeBookRunClaim(WholeBookRunClaim&& other) noexcept;
    WholeBookRunClaim& operator=(WholeBookRunClaim&&) = delete;
    WholeBookRunClaim(const WholeBookRunClaim&) = delete;
    WholeBookRunClaim& operator=(const WholeBookRunClaim&) = delete;
    ~WholeBookRunClaim();

    // The runner pauseAll() reaches until the claim ends or detach().
    void attach(WholeBookAnalysisRunner& runner);
    void detach();

private:
    friend class WholeBookAnalysisRunTracker;
    WholeBookRunClaim(std::weak_ptr<WholeBookAnalysisRunTracker*> tracker, QString workId);

    std::weak_ptr<WholeBookAnalysisRunTracker*> tracker_;
    QString workId_;
};

class WholeBookAnalysisRunTracker {
public:
    // The timers run whenIdle's limit; Qt's when null.
    explicit WholeBookAnalysisRunTracker(std::shared_ptr<SingleShotTimer> timers = nullptr);
    ~WholeBookAnalysisRunTracker();
    WholeBookAnalysisRunTracker(const WholeBookAnalysisRunTracker&) = delete;
    WholeBookAnalysisRunTracker& operator=(const WholeBookAnalysisRunTracker&) = delete;

    // None while the work is claimed.
    std::optional<WholeBookRunClaim> claim(const QString& workId);
    bool isClaimed(const QString& workId) const { return claims_.contains(workId); }
    int runningCount() const;

    // Asks every attached runner to pause at its next checkpoint; how many were asked.
    int pauseAll();
    // True once no runner is attached, false when the limit passed first.
    QCoro::Task<bool> whenIdle(std::chrono::milliseconds limit);

private:
    friend class WholeBookRunClaim;
    void setRunner(const QString& workId, WholeBookAnalysisRunner* runner);
    void release(const QString& workId);
    void settleIfIdle();

    std::shared_ptr<SingleShotTimer> timers_;
    // Claimed works and their runner once one is attached.
    QHash<QString, WholeBookAnalysisRunner*> claims_;
    // Finished when the last runner goes; renewed with the next one.
    std::shared_ptr<SharedCompletion> idle_;
    // Claims made by this tracker see it only while it lives.
    std::shared_ptr<WholeBookAnalysisRunTracker*> self_;
};

}  // namespace quillory::ai
