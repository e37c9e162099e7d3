#pragma once
// The reviewer's decision on one submission: approve, send back for revision
// or reject, with a note that only an approval may leave empty.

#include "features/submission/domain/submission_status.h"

#include <QCoroTask>
#include <QString>
#include <QWidget>

#include <optional>

class QPlainTextEdit;
class QPushButton;

namespace quillory::panels {
class PanelSegmentedControl;
}

namespace quillory::submission {

struct ReviewDecision {
    SubmissionStatus status = SubmissionStatus::approved;
    QString note;  // trimmed
};

class ReviewDecisionSheetContent final : public QWidget {
    Q_OBJECT

public:
    explicit ReviewDecisionSheetContent(QWidget* parent = nullptr);

    SubmissionStatus decision() const { return decision_; }
    // 0 approve, 1 revise, 2 reject.
    void choose(int index);
    bool canSubmit() const;
    ReviewDecision result() const;

Q_SIGNALS:
    void submitted();

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    void refresh();

    SubmissionStatus decision_ = SubmissionStatus::approved;
    panels::PanelSegmentedControl* choices_ = nullptr;
    QPlainTextEdit* note_ = nullptr;
    QPushButton* submit_ = nullptr;
};

// Opens the sheet over the parent's screen; nothing when it is dismissed.
QCoro::Task<std::optional<ReviewDecision>> showReviewDecisionSheet(QWidget* parent);

}  // namespace quillory::submission
