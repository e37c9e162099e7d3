#pragma once
// What one summary synchronisation produced, as a sheet: the updated, the
// unchanged, the waiting and the failed targets. A waiting change opens its
// review, current against suggested; only an accepted one is written. Once
// the results close, each accepted target goes to the caller in the order
// it was accepted.

#include "features/story/domain/summary_sync_plan.h"
#include "shell/app_toast_service.h"

#include <QAbstractListModel>
#include <QCoroTask>
#include <QStringList>

#include <functional>
#include <memory>

class QWidget;

namespace quillory::story {
class StoryRepository;
}

namespace quillory::library {

using SummaryMessage = std::function<app::ToastHandle(const QString& text)>;
using SummaryAcceptedCallback = std::function<QCoro::Task<void>(QString targetId)>;

// The rows of one results sheet; accepted and kept ids live as long as it.
class SummarySyncResultsModel final : public QAbstractListModel {
    Q_OBJECT

public:
    enum class RowKind { applied, unchanged, pending, failed };
    enum Role { KindRole = Qt::UserRole + 1, SubtitleRole, OpenableRole };

    explicit SummarySyncResultsModel(story::SummaryBatchResult result, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    const story::SummaryBatchResult& result() const { return result_; }
    // The pending change of a row, or null.
    const story::SummaryPreparedChange* changeAt(int row) const;
    const QStringList& acceptedIds() const { return accepted_; }
    const QStringList& keptIds() const { return kept_; }
    void markAccepted(const QString& targetId);
    // Every pending target not accepted is kept as it is.
    void keepAllPending();

private:
    RowKind kindAt(int row) const;
    int pendingStart() const;
    int failedStart() const;
    void refreshPendingRows();

    story::SummaryBatchResult result_;
    QStringList accepted_;
    QStringList kept_;
};

// Completes after the sheet closed and the callback ran for every accepted id.
QCoro::Task<void> showSummarySyncResultsSheet(QWidget* anchor, QString graphId, SummaryAcceptedCallback onAccepted,
                                              std::shared_ptr<story::StoryRepository> repository,
                                              story::SummaryBatchResult result, QString workId,
                                              SummaryMessage showMessage);

// True when the change was accepted and written. A change not waiting for
// review is refused at once with kSummaryReviewOnlyPendingMessage.
QCoro::Task<bool> showSummaryChangeReviewSheet(QWidget* anchor, QString graphId, story::SummaryPreparedChange change,
                                               std::shared_ptr<story::StoryRepository> repository, QString workId,
                                               SummaryMessage showMessage);

inline const QString kSummaryReviewOnlyPendingMessage = QStringLiteral("只有待确认的概要才能进入审核");

}  // namespace quillory::library
