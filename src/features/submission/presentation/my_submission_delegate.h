#pragma once
// Draws one of the author's submissions as its work card in a
// controls::HitAreaListView: the cover, title, genre and author, intro, tags,
// status chip, note timeline and the card's buttons. One layout serves
// painting, sizing and the view's hit areas: the card opens the work, and its
// buttons show the approved work or withdraw. Screen readers and tests meet
// them under "my-submission-<action>-<submissionId>".

#include "features/submission/presentation/my_submissions_model.h"
#include "shared/controls/hit_area_list_view.h"

#include <optional>

namespace quillory::submission {

class MySubmissionDelegate final : public controls::HitAreaDelegate {
    Q_OBJECT

public:
    static constexpr int kTileGap = 12;

    using HitAreaDelegate::HitAreaDelegate;

    static QString buttonName(MySubmissionAction action, const QString& submissionId);
    // The row's action behind an area name; none when it is not the row's.
    static std::optional<MySubmissionAction> actionNamed(const MySubmissionsModel& model, int row,
                                                         const QString& name);

    QList<controls::HitArea> hitAreas(const QModelIndex& index, const QRect& rect, const QFont& font) const override;
    bool drawsFocus() const override { return true; }
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

}  // namespace quillory::submission
