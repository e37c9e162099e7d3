#pragma once
// The list card of an academy, painted (no widget per row) over a
// CommunityAcademyListModel: a 64 × 64 cover thumbnail with its monogram,
// the name with a private badge, the description (or its placeholder), the
// member and work counts, and a chevron. The own academies of the home, the
// further academies and the my-academies page share it.

#include "shared/cards/community_header_background_renderer.h"

#include <QHash>
#include <QList>
#include <QStyledItemDelegate>

class QAbstractItemView;

namespace quillory::community {

struct CommunityListItem;

// The texts of one card as it paints them.
struct CommunityAcademyCardTexts {
    QString name;
    QString badge;        // the private badge, empty for a public academy
    QString description;  // trimmed, or the no-description text
    QString members;      // "1,234 members"
    QString works;
};
CommunityAcademyCardTexts communityAcademyCardTexts(const CommunityListItem& academy);

class CommunityAcademyCardDelegate final : public QStyledItemDelegate {
    Q_OBJECT

public:
    static constexpr int kHeight = 92;
    static constexpr int kGap = 10;
    static constexpr int kThumbnail = 64;

    // view is repainted when a cover picture arrives.
    CommunityAcademyCardDelegate(cards::CommunityHeaderPictureSources pictures, QAbstractItemView* view);
    ~CommunityAcademyCardDelegate() override;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    // The thumbnails of the rows painted lately; the oldest go beyond kKept.
    cards::CommunityHeaderBackgroundRenderer* thumbnail(const QString& id, const QModelIndex& index) const;

    static constexpr int kKept = 96;
    cards::CommunityHeaderPictureSources pictures_;
    QAbstractItemView* view_;
    mutable QHash<QString, cards::CommunityHeaderBackgroundRenderer*> thumbnails_;
    mutable QList<QString> order_;
};

}  // namespace quillory::community
