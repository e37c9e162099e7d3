/*
 * Draws the works of one store section as cards and turns left-button releases on them into
 * signals. All geometry comes from layoutTile: the size hint, the painting, the hit test and
 * buttonCentre each compute it afresh from the row's rectangle, the font and the model's roles, so
 * what is drawn and what is pressed stay on the same pixels. The buttons are matched to their
 * actions by position in the list from actionsOf. The view holds no state of its own about works;
 * it emits the work id with the action, or the id alone to open it. After the rows change, fitRows
 * has to run to give the view its new height.
 */
#include "features/online_store/presentation/store_operation_view.h"

#include "features/online_store/presentation/store_operation_model.h"
#include "l10n/app_localizations.h"
#include "shared/appearance/app_color_scheme.h"
#include "shared/appearance/app_theme.h"

#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace quillory::online_store {
namespace {

// Added above and below each card, so two neighbouring cards stand 12 pixels apart.
constexpr int kStoreTileGap = 6;
constexpr int kStorePadding = 14;
constexpr int kStoreButtonHeight = 30;
constexpr QSize kStoreCover(78, 104);

// Read again on every paint rather than kept, so a changed theme shows at the next repaint.
// Without a current theme the colours are those of a default scheme.
appearance::AppColorScheme storeScheme() {
    if (const appearance::AppTheme* theme = appearance::AppTheme::current()) return theme->scheme();
    return {};
}

QFont storeBold(QFont font) {
    font.setBold(true);
    return font;
}

// Scales the point size, so it expects a font sized in points: 10 pt becomes 8.8 pt.
QFont storeSmall(QFont font) {
    font.setPointSizeF(font.pointSizeF() * 0.88);
    return font;
}

// The default cover's tone follows the genre, as the library's covers do.
QColor storeCoverTone(const appearance::AppColorScheme& scheme, const QString& genre) {
    if (genre == u"mediumShort") return scheme.secondary;
    if (genre == u"ebook") return scheme.tertiary;
    if (genre == u"article") return scheme.onSurfaceVariant;
    // Any other genre, an empty one included, takes the primary tone.
    return scheme.primary;
}

}  // namespace

// The order is a contract: layoutTile makes one rectangle per entry, and painting and hit testing
// use the same position in both lists. A new action also needs its own branch in actionText, where
// an unknown one reads as relist.
QStringList StoreOperationDelegate::actionsOf(const QModelIndex& index) {
    if (index.data(StoreOperationModel::ListedRole).toBool()) {
        return {QStringLiteral("daily-pick"), QStringLiteral("pin"), QStringLiteral("delist")};
    }
    return {QStringLiteral("relist")};
}

// For the daily pick and the pin the wording follows the work's present state while the action
// string stays the same. The button's width follows the wording, so a toggled work can move the
// buttons to its right.
QString StoreOperationDelegate::actionText(const QModelIndex& index, const QString& action) {
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    if (action == u"daily-pick") {
        return index.data(StoreOperationModel::DailyPickRole).toBool()
                   ? texts.communityStoreOpsUnsetDailyPick()
                   : texts.communityStoreOpsSetDailyPick();
    }
    if (action == u"pin") {
        return index.data(StoreOperationModel::PinnedRole).toBool() ? texts.communityStoreOpsUnpinAction()
                                                                    : texts.communityStoreOpsPinAction();
    }
    if (action == u"delist") return texts.communityStoreOpsDelistAction();
    return texts.communityStoreOpsRelistAction();
}

// Uses the left, top and width of rect but never its height, which lets sizeHint ask with a height
// of 0. QRect's right() and bottom() are inclusive, hence the + 1 and - 1 corrections below.
// Traced for a rectangle at 0,0 whose texts end above the cover's bottom: the cover spans 20 to
// 123, the buttons 133 to 162, the card 6 to 176, and the height is 183.
StoreOperationTileLayout StoreOperationDelegate::layoutTile(const QRect& rect, const QFont& font,
                                                            const QModelIndex& index) {
    StoreOperationTileLayout layout;
    const QFontMetrics titleMetrics(storeBold(font));
    const QFontMetrics smallMetrics(storeSmall(font));
    const QFontMetrics buttonMetrics(font);
    const int left = rect.left() + kStorePadding;
    const int right = rect.right() - kStorePadding;
    const int top = rect.top() + kStoreTileGap + kStorePadding;
    layout.cover = QRect(QPoint(left, top), kStoreCover);
    // One past the inclusive right edge plus a gap of 12: with rect.left() 0 the cover ends at 91
    // and the text starts at 104.
    const int textLeft = layout.cover.right() + 13;
    const int textWidth = std::max(0, right - textLeft + 1);
    layout.title = QRect(textLeft, top, textWidth, titleMetrics.height());
    int bottom = layout.title.bottom();
    // A blank author or summary leaves its rectangle empty and takes no room, so what follows
    // moves up. paint relies on that empty rectangle to skip the text.
    if (!index.data(StoreOperationModel::AuthorRole).toString().trimmed().isEmpty()) {
        layout.author = QRect(textLeft, bottom + 6, textWidth, smallMetrics.height());
        bottom = layout.author.bottom();
    }
    if (!index.data(StoreOperationModel::SummaryRole).toString().trimmed().isEmpty()) {
        // Two lines are reserved even for a short summary, so the tile's height does not depend on
        // the width or on how the text wraps.
        layout.summary = QRect(textLeft, bottom + 6, textWidth, smallMetrics.height() * 2);
        bottom = layout.summary.bottom();
    }
    int badgeLeft = textLeft;
    const int badgeTop = bottom + 8;
    const int badgeHeight = smallMetrics.height() + 6;
    for (const QString& badge : index.data(StoreOperationModel::BadgesRole).toStringList()) {
        const int width = smallMetrics.horizontalAdvance(badge) + 16;
        layout.badges << QRect(badgeLeft, badgeTop, width, badgeHeight);
        badgeLeft += width + 6;
    }
    // The buttons start below the lower of the badge row and the cover. The badge row's height
    // counts even when there are no badges.
    bottom = std::max(badgeTop + badgeHeight - 1, layout.cover.bottom());
    int buttonLeft = left;
    const int buttonsTop = bottom + 10;
    for (const QString& action : actionsOf(index)) {
        const int width = buttonMetrics.horizontalAdvance(actionText(index, action)) + 28;
        layout.buttons << QRect(buttonLeft, buttonsTop, width, kStoreButtonHeight);
        buttonLeft += width + 8;
    }
    const int cardBottom = buttonsTop + kStoreButtonHeight - 1 + kStorePadding;
    layout.card = QRect(rect.left(), rect.top() + kStoreTileGap, rect.width(),
                        cardBottom - rect.top() - kStoreTileGap + 1);
    layout.height = cardBottom + 1 + kStoreTileGap - rect.top();
    return layout;
}

QSize StoreOperationDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    // The floor of 200 covers a query made before the view has a real width; the height comes out
    // the same for any width.
    const int width = std::max(option.rect.width(), 200);
    return {width, layoutTile(QRect(0, 0, width, 0), option.font, index).height};
}

void StoreOperationDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                   const QModelIndex& index) const {
    const appearance::AppColorScheme scheme = storeScheme();
    const StoreOperationTileLayout layout = layoutTile(option.rect, option.font, index);
    // Paired with the restore at the end, so that the font, pen and opacity set here do not reach
    // the next row.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    QPainterPath card;
    card.addRoundedRect(QRectF(layout.card).adjusted(0.5, 0.5, -0.5, -0.5), 18, 18);
    painter->fillPath(card, scheme.surface);
    painter->setPen(QPen(scheme.outlineVariant, 1));
    painter->drawPath(card);

    // The picture at the cover address, else the title's first letter on the genre's tone.
    const QString title = index.data(StoreOperationModel::TitleRole).toString();
    const QColor tone = storeCoverTone(scheme, index.data(StoreOperationModel::GenreRole).toString());
    QPainterPath cover;
    cover.addRoundedRect(QRectF(layout.cover), 8, 8);
    const QImage picture = index.data(StoreOperationModel::CoverRole).value<QImage>();
    if (!picture.isNull()) {
        // The picture fills the cover, cropped to its proportions.
        const QSize scaled = picture.size().scaled(layout.cover.size(), Qt::KeepAspectRatioByExpanding);
        // Maps the cover's window in the enlarged picture back to picture pixels. A 200 x 200
        // picture scales to 104 x 104 for the 78 x 104 cover; 13 of those pixels go on each side,
        // so the source starts at x 25 and is 150 wide and 200 high.
        const QRect source((scaled.width() - layout.cover.width()) / 2 * picture.width() / scaled.width(),
                           (scaled.height() - layout.cover.height()) / 2 * picture.height() / scaled.height(),
                           layout.cover.width() * picture.width() / scaled.width(),
                           layout.cover.height() * picture.height() / scaled.height());
        // The clip rounds the picture's corners; the inner save and restore keep it from cutting
        // off the texts and buttons drawn afterwards.
        painter->save();
        painter->setClipPath(cover);
        painter->drawImage(layout.cover, picture, source);
        painter->restore();
    } else {
        painter->fillPath(cover, appearance::withAlpha(tone, 0.16));
        QFont initial = storeBold(option.font);
        initial.setPointSizeF(initial.pointSizeF() * 2);
        painter->setFont(initial);
        painter->setPen(tone);
        painter->drawText(layout.cover, Qt::AlignCenter, title.left(1));
    }

    painter->setFont(storeBold(option.font));
    painter->setPen(scheme.onSurface);
    painter->drawText(layout.title, Qt::AlignLeft | Qt::AlignVCenter,
                      painter->fontMetrics().elidedText(title, Qt::ElideRight, layout.title.width()));
    // This font stays set through the badges, whose widths layoutTile measured with the same small
    // font.
    painter->setFont(storeSmall(option.font));
    painter->setPen(scheme.onSurfaceVariant);
    if (!layout.author.isEmpty()) {
        painter->drawText(
            layout.author, Qt::AlignLeft | Qt::AlignVCenter,
            painter->fontMetrics().elidedText(index.data(StoreOperationModel::AuthorRole).toString(),
                                              Qt::ElideRight, layout.author.width()));
    }
    if (!layout.summary.isEmpty()) {
        // Line breaks and runs of spaces become single spaces, so the text cannot use up its two
        // lines on breaks of its own.
        const QString summary = index.data(StoreOperationModel::SummaryRole).toString().simplified();
        // Elided as one line about two lines long, then wrapped. The 24 pixels held back allow for
        // the space that wrapping leaves at the end of the first line: a width of 150 gives 276.
        painter->drawText(
            layout.summary, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
            painter->fontMetrics().elidedText(summary, Qt::ElideRight, layout.summary.width() * 2 - 24));
    }
    const QStringList badges = index.data(StoreOperationModel::BadgesRole).toStringList();
    for (int badge = 0; badge < layout.badges.size(); ++badge) {
        const QRect& chip = layout.badges[badge];
        // On a delisted work the first badge is muted; the others keep the primary tone.
        const QColor chipTone = badge == 0 && !index.data(StoreOperationModel::ListedRole).toBool()
                                    ? scheme.onSurfaceVariant
                                    : scheme.primary;
        QPainterPath path;
        path.addRoundedRect(QRectF(chip), chip.height() / 2.0, chip.height() / 2.0);
        painter->fillPath(path, appearance::withAlpha(chipTone, 0.12));
        painter->setPen(chipTone);
        painter->drawText(chip, Qt::AlignCenter, badges.value(badge));
    }

    // Back to the plain font that layoutTile measured the button texts with.
    painter->setFont(option.font);
    // Set only now, so a busy work fades its buttons and not the rest of the card.
    painter->setOpacity(index.data(StoreOperationModel::BusyRole).toBool() ? 0.38 : 1.0);
    const QStringList actions = actionsOf(index);
    for (int button = 0; button < layout.buttons.size(); ++button) {
        const QRectF frame = QRectF(layout.buttons[button]).adjusted(0.5, 0.5, -0.5, -0.5);
        painter->setPen(QPen(scheme.outline, 1));
        painter->setBrush(Qt::NoBrush);
        painter->drawRoundedRect(frame, frame.height() / 2, frame.height() / 2);
        painter->setPen(scheme.primary);
        painter->drawText(layout.buttons[button], Qt::AlignCenter, actionText(index, actions[button]));
    }
    painter->restore();
}

StoreOperationView::StoreOperationView(QWidget* parent) : QListView(parent) {
    // setItemDelegate takes no ownership; the view deletes the delegate as its parent.
    setItemDelegate(new StoreOperationDelegate(this));
    setSelectionMode(QAbstractItemView::NoSelection);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The page's background shows between the tiles.
    setProperty("appRole", QStringLiteral("page"));
    viewport()->setAutoFillBackground(false);
}

// Adds up the delegate's row heights; without a model the height is 0.
QSize StoreOperationView::sizeHint() const {
    int height = 0;
    if (model() != nullptr) {
        for (int row = 0; row < model()->rowCount(); ++row) height += sizeHintForRow(row);
    }
    return {200, height};
}

// Pins both the minimum and the maximum height, so a model change alone leaves the old one. Three
// rows of 183 give 549.
void StoreOperationView::fitRows() { setFixedHeight(sizeHint().height()); }

// The point is in viewport coordinates. It is also empty when the row is out of range or does not
// offer the action, such as "pin" on a delisted work.
QPoint StoreOperationView::buttonCentre(int row, const QString& action) const {
    if (model() == nullptr || row < 0 || row >= model()->rowCount()) return {};
    const QModelIndex index = model()->index(row, 0);
    const int button = static_cast<int>(StoreOperationDelegate::actionsOf(index).indexOf(action));
    if (button < 0) return {};
    return StoreOperationDelegate::layoutTile(visualRect(index), font(), index).buttons[button].center();
}

void StoreOperationView::mouseReleaseEvent(QMouseEvent* event) {
    QListView::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton) return;
    const QPoint at = event->position().toPoint();
    const QModelIndex index = indexAt(at);
    if (!index.isValid()) return;
    const StoreOperationTileLayout layout =
        StoreOperationDelegate::layoutTile(visualRect(index), font(), index);
    // The id and the actions are copied out before any signal, since a slot may change the model
    // and leave the index stale.
    const QString id = index.data(StoreOperationModel::IdRole).toString();
    const QStringList actions = StoreOperationDelegate::actionsOf(index);
    for (int button = 0; button < layout.buttons.size(); ++button) {
        if (!layout.buttons[button].contains(at)) continue;
        if (!index.data(StoreOperationModel::BusyRole).toBool()) Q_EMIT operated(id, actions[button]);
        // A press on a busy work's button ends here as well, so it does not fall through and open
        // the work.
        return;
    }
    // Only a listed work opens; a delisted one is not in the store.
    if (layout.card.contains(at) && index.data(StoreOperationModel::ListedRole).toBool()) Q_EMIT opened(id);
}

}  // namespace quillory::online_store

#include "moc_store_operation_view.cpp"
