#pragma once
// Draws one submission of the review queue as its card: the cover plate,
// title, genre and author, summary, status and round, note history, and the
// read and review buttons. One layout function serves painting, sizing and
// the view's hit tests.

#include "features/submission/presentation/review_submissions_model.h"
#include "features/submission/presentation/submission_card_list.h"

#include <QRect>
#include <QStyledItemDelegate>

#include <vector>

namespace quillory::submission {

struct ReviewCardButton {
    ReviewCardAction action;
    QString label;
    QRect rect;
};

struct ReviewCardLayout {
    QRect box;
    QRect cover;
    QRect title;
    QRect meta;
    QRect summary;
    QPoint chip;
    QRect round;
    QRect timeline;
    // The open action is the whole box; the others are buttons below.
    std::vector<ReviewCardButton> buttons;
    int height = 0;
};

class ReviewSubmissionDelegate final : public QStyledItemDelegate {
    Q_OBJECT

public:
    static constexpr int kCardGap = 12;

    ReviewSubmissionDelegate(const SubmissionCardFocus& state, QObject* parent = nullptr);

    static ReviewCardLayout layoutCard(const ReviewSubmissionsModel& model, int row, const QRect& rect,
                                       const QFont& font);
    // "阅读投稿" in Chinese, else "Read submission", and the review action.
    static QString actionLabel(ReviewCardAction action);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    const SubmissionCardFocus& state_;
};

}  // namespace quillory::submission
