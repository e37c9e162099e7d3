#pragma once
// The author's submissions as cards: each card opens the work, and its
// buttons show the approved work or withdraw. Screen readers and tests meet
// them under "my-submission-<action>-<submissionId>".

#include "features/submission/presentation/my_submission_delegate.h"
#include "features/submission/presentation/submission_card_list.h"

namespace quillory::submission {

class MySubmissionList final : public SubmissionCardList {
    Q_OBJECT

public:
    explicit MySubmissionList(MySubmissionsModel* model, QWidget* parent = nullptr);

    static QString buttonName(MySubmissionAction action, const QString& submissionId);

Q_SIGNALS:
    void actionTriggered(int row, quillory::submission::MySubmissionAction action);

protected:
    std::vector<QRect> hitRects(int row) const override;
    int hitCount(int row) const override;
    QString hitName(int row, int hit) const override;
    QString hitLabel(int row, int hit) const override;

private:
    MySubmissionsModel* model_;
};

}  // namespace quillory::submission
