#pragma once
// The read behind an AI review page's list (the inbox, the analysis history):
// the loading mark, a failed read kept as its text, an answer dropped when a
// later read began meanwhile or the page has closed, and a wait for the read
// in progress.
//
//     read_->start(service, service->listRuns(workId), [this](std::vector<AiAnalysisRun> runs) { runs_ = std::move(runs); });
//     connect(read_, &AiListRead::ended, this, [this] { render(); });

#include "core/app_error.h"
#include "core/uncaught_failure.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

class QWidget;

namespace quillory::ai {

class AiListRead final : public QObject {
    Q_OBJECT

public:
    explicit AiListRead(QObject* parent);

    bool isLoading() const { return loading_; }
    // The last read's failure; none while a read runs or after one succeeded.
    const std::optional<QString>& failure() const { return failure_; }

    // Starts a read that replaces any still running; what it runs on stays alive until it ends,
    // though the page may close. `take` gets its rows (none when it failed) before `ended`,
    // unless a later read began meanwhile.
    template <typename Rows, typename Take>
    void start(std::shared_ptr<const void> runsOn, QCoro::Task<Rows> reading, Take take) {
        spawnReported(await<Rows>(QPointer<AiListRead>(this), begin(), std::move(runsOn), std::move(reading),
                                  std::function<void(Rows)>(std::move(take))),
                      QStringLiteral("ai-list-read"));
    }

    // Resolves once the read in progress has ended, at once when none runs.
    QCoro::Task<void> loaded();

Q_SIGNALS:
    // The latest read ended and its rows were taken, or it failed.
    void ended();

private:
    template <typename Rows>
    // runsOn lives in this frame, as every parameter does, until the read has ended.
    static QCoro::Task<void> await(QPointer<AiListRead> self, int generation,
                                   [[maybe_unused]] std::shared_ptr<const void> runsOn, QCoro::Task<Rows> reading,
                                   std::function<void(Rows)> take) {
        Rows rows{};
        std::optional<QString> failure;
        try {
            rows = co_await reading;
        } catch (...) {
            failure = failureText(std::current_exception());
        }
        if (!self || generation != self->generation_) co_return;
        take(std::move(rows));
        self->finish(std::move(failure));
    }

    int begin();
    void finish(std::optional<QString> failure);

    int generation_ = 0;
    bool loading_ = false;
    std::optional<QString> failure_;
};

// What a page shows for a read that gave no rows to show: a busy ring while it runs, its failure
// centred (the label named failureName) once it failed; null once it succeeded.
QWidget* listReadStateBody(const AiListRead& read, const char* failureName);

}  // namespace quillory::ai
