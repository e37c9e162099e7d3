#pragma once
// Paints an academy as a grid card: the cover with its pill centred, the
// name, two lines of description and the member and work counts as pills,
// with their units while both fit the card and bare counts when they do
// not. The card is a hit area named after it; each pill a disabled area
// "<card>/memberCount" or "<card>/workCount" whose tooltip is the whole text.

#include "shared/controls/hit_area_list_view.h"

namespace quillory::cards {

class AllianceCoverPictures;
struct AllianceCardRow;

class AllianceCardGridDelegate final : public controls::HitAreaDelegate {
    Q_OBJECT

public:
    // languageCode "zh…" writes counts with 万, others with k and m.
    AllianceCardGridDelegate(AllianceCoverPictures* covers, QString languageCode, bool tappable,
                             QObject* parent = nullptr);
    ~AllianceCardGridDelegate() override;

    // The cells at a view's width, for the view to place them.
    static controls::HitAreaGrid gridAt(int width);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QList<controls::HitArea> hitAreas(const QModelIndex& index, const QRect& rect, const QFont& font) const override;

private:
    struct Card;
    Card cardOf(const AllianceCardRow& row, const QRect& cell, const QFont& font) const;

    AllianceCoverPictures* covers_;
    QString languageCode_;
    bool tappable_;
};

}  // namespace quillory::cards
