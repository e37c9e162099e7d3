#pragma once
// Paints a work as a grid card: the cover filling the cell's width at 3:4,
// and under it the caption, either one line (the title, or the author and
// community in the community look, with the meta text at its right) or the
// titled one (two lines of title, the subtitle, the meta text). Over the
// cover stand the screen's badge, a pill at its top left, and its buttons at
// its bottom right. The card, its author text and its buttons are hit areas
// named after the card.

#include "shared/cards/card_grid_metrics.h"
#include "shared/controls/hit_area_list_view.h"

#include <QHash>

namespace quillory::cards {

class WorkCoverPictures;
struct WorkCardRow;

struct WorkCardGridLook {
    bool communityStyle = false;
    WorkCardGridCaption caption = WorkCardGridCaption::Compact;
    int gridColumns = 2;
    bool tappable = false;
    bool authorTappable = false;
    // The titled caption keeps a line for the meta text.
    bool metaLine = false;
};

class WorkCardGridDelegate final : public controls::HitAreaDelegate {
    Q_OBJECT

public:
    WorkCardGridDelegate(WorkCardGridLook look, WorkCoverPictures* covers, QObject* parent = nullptr);
    ~WorkCardGridDelegate() override;

    // The cells at a view's width, for the view to place them.
    controls::HitAreaGrid gridAt(int width) const;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QList<controls::HitArea> hitAreas(const QModelIndex& index, const QRect& rect, const QFont& font) const override;

private:
    struct Caption;
    struct MeasuredCaption;
    CardGridMetrics metricsAt(int width) const;
    int coverHeight() const;
    Caption measureCaption(const WorkCardRow& row, int width, const QFont& font) const;
    Caption captionOf(const WorkCardRow& row, const QRect& cell, const QFont& font) const;
    static void placeOverCover(Caption& caption, const WorkCardRow& row, const QFont& font);

    WorkCardGridLook look_;
    WorkCoverPictures* covers_;
    mutable QHash<QString, MeasuredCaption> measured_;
};

}  // namespace quillory::cards
