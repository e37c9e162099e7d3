/*
 * Offers the library's actions as a column of painted tiles in a sheet and returns the id of the
 * one pressed. LibraryMenuSheet::show() opens the sheet with a LibraryMenuTileColumn built from
 * the current selection. A click passes the tile's id to the column's callback, which closes the
 * panel with it, and the waiting coroutine hands it to the caller. Nothing here carries out the
 * action itself.
 */
#include "features/library/presentation/library_menu_sheet.h"

#include "l10n/app_localizations.h"
#include "shared/appearance/app_icon.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"
#include "shell/app_sheet.h"

#include <QPainter>
#include <QVBoxLayout>

namespace quillory::library {
namespace {

constexpr int kMenuTileHeight = 52;
constexpr int kMenuTileRadius = 14;
constexpr int kMenuTileInset = 16;
constexpr int kMenuTileIconSide = 22;
constexpr int kMenuTileIconGap = 12;
constexpr int kMenuTileSpacing = 10;

// Starts from the widget's own font, so the family stays and just size and weight are replaced.
QFont menuTileFont(const QFont& base) {
    QFont font = base;
    font.setPixelSize(15);
    font.setWeight(QFont::Medium);
    return font;
}

}  // namespace

LibraryMenuTile::LibraryMenuTile(const QString& actionId, appearance::AppIconRole glyph, const QString& text,
                                 bool highlighted, QWidget* parent)
    : QAbstractButton(parent), actionId_(actionId), glyph_(glyph), highlighted_(highlighted) {
    // The id becomes part of the object name: "trash" gives "library-menu-trash".
    setObjectName(QStringLiteral("library-menu-") + actionId);
    setText(text);
    setAccessibleName(text);
    setCursor(Qt::PointingHandCursor);
    // Set on the widget and not just in the painter, because sizeHint() and the eliding measure
    // with the widget's font metrics.
    setFont(menuTileFont(font()));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize LibraryMenuTile::sizeHint() const {
    // Inset on both sides, icon, gap and the full text: a text 100 wide asks for 32 + 22 + 12 +
    // 100 = 166.
    return {2 * kMenuTileInset + kMenuTileIconSide + kMenuTileIconGap + fontMetrics().horizontalAdvance(text()),
            kMenuTileHeight};
}

void LibraryMenuTile::paintEvent(QPaintEvent*) {
    const appearance::AppTheme& theme = cards::cardTheme();
    const appearance::AppColorScheme& scheme = theme.scheme();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // The theme's card colour is optional; an invalid one falls back to the scheme's surface.
    const QColor surface = theme.tokens().card.isValid() ? theme.tokens().card : scheme.surface;
    painter.setPen(QPen(scheme.outlineVariant, 1));
    painter.setBrush(highlighted_ ? appearance::withAlpha(scheme.primary, 0.10) : surface);
    painter.drawRoundedRect(box, kMenuTileRadius, kMenuTileRadius);
    // The tint lies over the fill, so a highlighted tile keeps its colour beneath it. A pressed
    // tile gets the stronger tint even while the mouse is over it.
    if (isDown() || underMouse()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(appearance::withAlpha(scheme.onSurface, isDown() ? 0.10 : 0.05));
        painter.drawRoundedRect(box, kMenuTileRadius, kMenuTileRadius);
    }
    const QRect icon(kMenuTileInset, (height() - kMenuTileIconSide) / 2, kMenuTileIconSide, kMenuTileIconSide);
    appearance::AppIcon::icon(glyph_, highlighted_ ? scheme.primary : scheme.onSurfaceVariant,
                              kMenuTileIconSide)
        .paint(&painter, icon);
    // QRect::right() is the last pixel inside the rectangle, hence the 1: the icon covers 16 to 37
    // and the text starts at 50.
    const int textLeft = icon.right() + 1 + kMenuTileIconGap;
    // A tile 300 wide leaves 234 for the text. One narrower than the fixed parts gets 0 instead of
    // a negative width.
    const QRect textBox(textLeft, 0, std::max(0, width() - textLeft - kMenuTileInset), height());
    painter.setPen(scheme.onSurface);
    painter.setFont(font());
    painter.drawText(textBox, Qt::AlignVCenter | Qt::AlignLeft,
                     fontMetrics().elidedText(text(), Qt::ElideRight, textBox.width()));
}

// A work view gets edit, archive and trash; other views get create, archive, trash, user and
// settings. The callback may be empty, in which case clicks do nothing.
LibraryMenuTileColumn::LibraryMenuTileColumn(const LibrarySelection& selection,
                                             std::function<void(const QString&)> chosen, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("library-menu-tiles"));
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    const bool work = selection.kind == LibraryViewKind::work;
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kMenuTileSpacing);
    // The helper may hold the callback by reference because it runs inside the constructor alone.
    // The click handler outlives the constructor and so copies both callback and id.
    auto add = [this, column, &chosen](const QString& id, appearance::AppIconRole glyph, const QString& text,
                                       bool highlighted) {
        auto* tile = new LibraryMenuTile(id, glyph, text, highlighted, this);
        connect(tile, &QAbstractButton::clicked, this, [chosen, id] {
            if (chosen) chosen(id);
        });
        column->addWidget(tile);
    };
    if (work) {
        add(QStringLiteral("edit"), appearance::AppIconRole::pencil, texts.actionEditWork(), false);
    } else {
        add(QStringLiteral("create"), appearance::AppIconRole::add, texts.createWork(), false);
    }
    add(QStringLiteral("archive"), appearance::AppIconRole::archive, texts.navArchive(),
        selection.kind == LibraryViewKind::archive);
    add(QStringLiteral("trash"), appearance::AppIconRole::trash, texts.navTrash(),
        selection.kind == LibraryViewKind::trash);
    if (!work) {
        add(QStringLiteral("user"), appearance::AppIconRole::person, texts.userProfileTitle(), false);
        add(QStringLiteral("settings"), appearance::AppIconRole::settings, texts.settingsTitle(), false);
    }
}

QList<LibraryMenuTile*> LibraryMenuTileColumn::tiles() const {
    // Finds the tiles by their parent, so a tile must be a direct child of the column to be
    // listed.
    return findChildren<LibraryMenuTile*>(Qt::FindDirectChildrenOnly);
}

LibraryMenuSheet::LibraryMenuSheet(LibraryPageKind pageKind, NouvraGenre genre)
    : selection_(LibrarySelection::forPage(pageKind, genre)) {}

// Gives no value when the anchor is already gone, when the sheet closes without an answer, or when
// the answer is not a string.
QCoro::Task<std::optional<QString>> LibraryMenuSheet::show(QPointer<QWidget> anchor) const {
    if (anchor.isNull()) co_return std::nullopt;
    app::AppSheetConfig config;
    config.title = l10n::AppLocalizations::of().libraryMenu();
    config.maxWidth = 420;
    config.contentKey = QStringLiteral("libraryMenu");
    // Copied into a local so that the content builder captures the selection and not this object.
    const LibrarySelection selection = selection_;
    const app::AppPanelContent content = [selection](app::AppPanel& panel) -> QWidget* {
        // The click handler keeps this pointer, so the panel has to live as long as its tiles.
        app::AppPanel* handle = &panel;
        auto* tiles = new LibraryMenuTileColumn(selection, [handle](const QString& id) { handle->close(QVariant(id)); });
        // Clear of the card's rounded edges and the screen's bottom.
        tiles->setContentsMargins(16, 0, 16, 16);
        return tiles;
    };
    QCoro::Task<std::optional<QVariant>> shown =
        app::AppSheet::show(app::AppSurfaceContext::of(anchor.data()), std::move(config), content);
    // The anchor is not touched after this point, so it may be deleted while the sheet is open.
    const std::optional<QVariant> answer = co_await shown;
    // The type is checked before converting, since toString() would also turn other types, such as
    // a number, into text that looks like an id.
    if (!answer || answer->typeId() != QMetaType::QString) co_return std::nullopt;
    co_return answer->toString();
}

}  // namespace quillory::library

#include "moc_library_menu_sheet.cpp"
