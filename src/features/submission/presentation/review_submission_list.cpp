/*
 * Ties the general card list to the review model by turning hit numbers into review actions. A hit
 * number is a position in the row's actions, with the card at 0 and its buttons after it. A press
 * arrives from the base class as a number and leaves as actionTriggered with the row and the
 * action.
 */
#include "features/submission/presentation/review_submission_list.h"

namespace quillory::submission {

ReviewSubmissionList::ReviewSubmissionList(ReviewSubmissionsModel* model, QWidget* parent)
    : SubmissionCardList(model, parent), model_(model) {
    setObjectName(QStringLiteral("review-submissions-list"));
    setItemDelegate(new ReviewSubmissionDelegate(focusState(), this));
    // The base class checks row and hit against hitCount before it emits, so the index is in range
    // here.
    connect(this, &SubmissionCardList::hitTriggered, this, [this](int row, int hit) {
        Q_EMIT actionTriggered(row, model_->actions(row)[std::size_t(hit)]);
    });
    // The height is summed from the delegate's size hints, hence after setItemDelegate.
    fitHeight();
}

QString ReviewSubmissionList::buttonName(ReviewCardAction action, const QString& submissionId) {
    switch (action) {
        case ReviewCardAction::open: return QStringLiteral("review-card-") + submissionId;
        case ReviewCardAction::read: return QStringLiteral("review-read-submission-") + submissionId;
        case ReviewCardAction::review: return QStringLiteral("review-decide-") + submissionId;
    }
    return {};
}

std::vector<QRect> ReviewSubmissionList::hitRects(int row) const {
    const ReviewCardLayout layout =
        ReviewSubmissionDelegate::layoutCard(*model_, row, visualRect(model_->index(row)), font());
    // The order must follow the row's actions, since a rectangle's position is its hit number.
    std::vector<QRect> rects{layout.box};
    for (const ReviewCardButton& button : layout.buttons) rects.push_back(button.rect);
    return rects;
}

int ReviewSubmissionList::hitCount(int row) const {
    // The base class may ask about row -1, as when Shift+Tab enters an empty list.
    if (row < 0 || row >= model_->rowCount()) return 0;
    return int(model_->actions(row).size());
}

QString ReviewSubmissionList::hitName(int row, int hit) const {
    return buttonName(model_->actions(row)[std::size_t(hit)], model_->rowAt(row).id);
}

QString ReviewSubmissionList::hitLabel(int row, int hit) const {
    const ReviewCardAction action = model_->actions(row)[std::size_t(hit)];
    return action == ReviewCardAction::open ? reviewCardTextOf(model_->rowAt(row)).title
                                            : ReviewSubmissionDelegate::actionLabel(action);
}

}  // namespace quillory::submission

#include "moc_review_submission_list.cpp"
