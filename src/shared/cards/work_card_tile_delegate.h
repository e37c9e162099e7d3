#pragma once
// Paints a work as a rounded list tile (cover, title, summary, then the author
// line with its short text and the favourite and follow buttons in the
// community look, or the chapter tag or the screen's pills and a chevron in
// the library look; the screen's buttons at the right end, in the library
// look in the chevron's place), with the card, its author line and its
// buttons as hit areas named after the card.

#include "shared/appearance/app_icon_role.h"
#include "shared/controls/hit_area_list_view.h"

#include <QFontMetrics>
#include <QHash>

#include <optional>

namespace quillory::cards {

class WorkCoverPictures;
struct WorkCardRow;

struct WorkCardTileLook {
    bool communityStyle = false;
    bool bordered = false;
    bool tappable = false;
    bool authorTappable = false;
    bool collectButton = false;
    bool followButton = false;
};

// The hit areas' names: the card's key, then these after it.
namespace work_card_area {
inline const QString kAuthor = QStringLiteral("/author");
inline const QString kCollect = QStringLiteral("/collect");
inline const QString kFollow = QStringLiteral("/follow");
// A screen's button, by its name.
inline QString button(const QString& key, const QString& name) { return key + u'/' + name; }
}  // namespace work_card_area

// A card's icon button as the raised tool buttons of the widget cards stood:
// the icon centred in box, on a faint ground while the pointer is on it.
void paintWorkCardButton(QPainter& painter, const QRect& box, appearance::AppIconRole icon, const QColor& colour,
                         bool hovered);

class WorkCardTileDelegate final : public controls::HitAreaDelegate {
    Q_OBJECT

public:
    // The gap under each tile, before the next.
    static constexpr int kGap = 12;

    WorkCardTileDelegate(WorkCardTileLook look, WorkCoverPictures* covers, QObject* parent = nullptr);
    ~WorkCardTileDelegate() override;

    // Every tile of the community look is as tall, whatever its texts.
    bool uniformHeight() const { return look_.communityStyle; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QList<controls::HitArea> hitAreas(const QModelIndex& index, const QRect& rect, const QFont& font) const override;

private:
    struct Parts;
    struct MeasuredTexts;
    struct MeasuredHeight;
    struct FontMetrics {
        QString fontKey;
        QFont small;
        QFontMetrics smallMetrics;
        int title = 0;
        int tag = 0;
        int pills = 0;
        QSize chevron;
    };
    const FontMetrics& metricsOf(const QFont& font) const;
    int textsRight(const WorkCardRow& row, int tileWidth, const QFont& font) const;
    Parts measureTexts(const WorkCardRow& row, int tileWidth, const QFont& font) const;
    Parts partsOf(const WorkCardRow& row, const QRect& rect, const QFont& font) const;
    int tileHeight(const WorkCardRow& row, int width, const QFont& font) const;
    int libraryTileHeight(const WorkCardRow& row, int width, const QFont& font) const;
    int measuredTileHeight(const WorkCardRow& row, int width, const QFont& font) const;

    WorkCardTileLook look_;
    WorkCoverPictures* covers_;
    mutable QHash<QString, MeasuredTexts> measured_;
    mutable QHash<QString, MeasuredHeight> heights_;
    mutable std::optional<FontMetrics> metrics_;
};

}  // namespace quillory::cards
