#pragma once
// Draws one of the author's submissions as its work card: the cover, title,
// genre and author, intro, tags, status chip, note timeline and the card's
// buttons, in a controls::HitAreaListView. One layout function serves
// painting, sizing and the view's hit areas: the card opens the work, and its
// buttons show the approved work or withdraw. Screen readers and tests meet
// them under "my-submission-<action>-<submissionId>".

#include "features/submission/presentation/my_submissions_model.h"
#include "shared/controls/hit_area_list_view.h"

#include <QRect>

#include <optional>
#include <vector>

namespace quillory::submission {

struct MySubmissionButton {
    MySubmissionAction action;
    QString label;
    QRect rect;
};

struct MySubmissionTileLayout {
    QRect box;
    QRect cover;
    QRect title;
    QRect meta;
    QRect intro;
    std::vector<std::pair<QRect, QString>> tags;
    QPoint chip;
    QRect timeline;
    // The open action is the whole box; the others are buttons below.
    std::vector<MySubmissionButton> buttons;
    int height = 0;
};

class MySubmissionDelegate final : public controls::HitAreaDelegate {
    Q_OBJECT

public:
    static constexpr int kTileGap = 12;

    using HitAreaDelegate::HitAreaDelegate;

    static QString buttonName(MySubmissionAction action, const QString& submissionId);
    // The row's action behind an area name; none when it is not the row's.
    static std::optional<MySubmissionAction> actionNamed(const MySubmissionsModel& model, int row,
                                                         const QString& name);

    static MySubmissionTileLayout layoutTile(const MySubmissionsModel& model, int row, const QRect& rect,
                                             const QFont& font);
    static QString actionLabel(MySubmissionAction action);

    QList<controls::HitArea> hitAreas(const QModelIndex& index, const QRect& rect, const QFont& font) const override;
    bool drawsFocus() const override { return true; }
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

}  // namespace quillory::submission
