#pragma once
// Draws one of the author's submissions as its work card: the cover, title,
// genre and author, intro, tags, status chip, note timeline and the card's
// buttons. One layout function serves painting, sizing and the view's hit
// tests.

#include "features/submission/presentation/my_submissions_model.h"
#include "features/submission/presentation/submission_card_list.h"

#include <QRect>
#include <QStyledItemDelegate>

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

class MySubmissionDelegate final : public QStyledItemDelegate {
    Q_OBJECT

public:
    static constexpr int kTileGap = 12;

    MySubmissionDelegate(const SubmissionCardFocus& state, QObject* parent = nullptr);

    static MySubmissionTileLayout layoutTile(const MySubmissionsModel& model, int row, const QRect& rect,
                                             const QFont& font);
    static QString actionLabel(MySubmissionAction action);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    const SubmissionCardFocus& state_;
};

}  // namespace quillory::submission
