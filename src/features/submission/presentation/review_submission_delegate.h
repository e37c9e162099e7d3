#pragma once
// Draws one submission of the review queue as its card in a
// controls::HitAreaListView: the cover plate, title, genre and author,
// summary, status and round, note history, and the read and review buttons.
// One layout serves painting, sizing and the view's hit areas: the card and
// its read button open the manuscript, its review button the decision sheet,
// off while a decision runs. Screen readers and tests meet them under
// "review-card-<id>", "review-read-submission-<id>" and "review-decide-<id>".

#include "features/submission/presentation/review_submissions_model.h"
#include "shared/controls/hit_area_list_view.h"

#include <optional>

namespace quillory::submission {

class ReviewSubmissionDelegate final : public controls::HitAreaDelegate {
    Q_OBJECT

public:
    static constexpr int kCardGap = 12;

    using HitAreaDelegate::HitAreaDelegate;

    static QString buttonName(ReviewCardAction action, const QString& submissionId);
    // The row's action behind an area name; none when it is not the row's.
    static std::optional<ReviewCardAction> actionNamed(const ReviewSubmissionsModel& model, int row,
                                                       const QString& name);

    QList<controls::HitArea> hitAreas(const QModelIndex& index, const QRect& rect, const QFont& font) const override;
    bool drawsFocus() const override { return true; }
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

}  // namespace quillory::submission
