#pragma once
// The review queue as cards: each card and its read button open the
// manuscript, its review button the decision sheet. Screen readers and tests
// meet them under "review-card-<id>", "review-read-submission-<id>" and
// "review-decide-<id>".

#include "features/submission/presentation/review_submission_delegate.h"
#include "features/submission/presentation/submission_card_list.h"

namespace quillory::submission {

class ReviewSubmissionList final : public SubmissionCardList {
    Q_OBJECT

public:
    explicit ReviewSubmissionList(ReviewSubmissionsModel* model, QWidget* parent = nullptr);

    static QString buttonName(ReviewCardAction action, const QString& submissionId);

Q_SIGNALS:
    void actionTriggered(int row, quillory::submission::ReviewCardAction action);

protected:
    std::vector<QRect> hitRects(int row) const override;
    int hitCount(int row) const override;
    QString hitName(int row, int hit) const override;
    QString hitLabel(int row, int hit) const override;

private:
    ReviewSubmissionsModel* model_;
};

}  // namespace quillory::submission
