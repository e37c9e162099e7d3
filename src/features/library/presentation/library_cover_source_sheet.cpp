/*
 * Asks the user for the source of a new cover and hands the choice back as a string. A table of
 * entries drives the sheet: each offered entry becomes a tile, and a click on the tile closes the
 * panel with that entry's value. The coroutine waits for that answer and maps a dismissal, or an
 * answer of another type, to none.
 */
#include "features/library/presentation/library_cover_source_sheet.h"

#include "l10n/localized_text.h"
#include "shared/appearance/app_icon.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"
#include "shell/app_sheet.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPointer>

namespace quillory::library {
namespace {

constexpr int kLibraryCoverSourceTileMinHeight = 64;
constexpr int kLibraryCoverSourceIconSide = 24;

// The value does two jobs: it is the answer the sheet gives back and the end of the tile's object
// name, so changing it affects callers and widget lookups alike. The two keys are turned into
// localized text when a tile is built.
struct LibraryCoverSourceEntry {
    QString value;
    QString titleKey;
    QString subtitleKey;
    appearance::AppIconRole icon;
};

// In the sheet's order.
const LibraryCoverSourceEntry kLibraryCoverSourceEntries[] = {
    {QStringLiteral("ai"), QStringLiteral("i18nCoverSourceAi"), QStringLiteral("i18nCoverSourceAiHint"),
     appearance::AppIconRole::autoAwesome},
    {QStringLiteral("manual"), QStringLiteral("i18nCoverSourceManual"),
     QStringLiteral("i18nCoverSourceManualHint"), appearance::AppIconRole::pencil},
    {QStringLiteral("upload"), QStringLiteral("i18nCoverSourceUpload"),
     QStringLiteral("i18nCoverSourceUploadHint"), appearance::AppIconRole::photoLibrary},
};

// A list tile: the icon, the title and the subtitle under it.
class LibraryCoverSourceTile final : public QAbstractButton {
public:
    LibraryCoverSourceTile(const LibraryCoverSourceEntry& entry, QWidget* parent) : QAbstractButton(parent) {
        setObjectName(QStringLiteral("cover-source-") + entry.value);
        // The button's text is not drawn by the button, as paintEvent is replaced; it feeds the
        // accessible name and the title label.
        setText(l10n::textOf(entry.titleKey));
        setAccessibleName(text());
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        // Has Qt repaint the tile when the pointer enters or leaves; without it the hover tint in
        // paintEvent could appear late or linger.
        setAttribute(Qt::WA_Hover);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
        setMinimumHeight(kLibraryCoverSourceTileMinHeight);
        const appearance::AppColorScheme& scheme = cards::cardTheme().scheme();

        auto* row = new QHBoxLayout(this);
        // The sheet insets its content already; this keeps the icon in line with its title.
        row->setContentsMargins(8, 8, 8, 8);
        row->setSpacing(16);
        auto* icon = new QLabel(this);
        // Rendered for the tile's pixel ratio so that the icon stays sharp on a scaled display,
        // while the label keeps its 24 pixel side.
        icon->setPixmap(appearance::AppIcon::pixmap(entry.icon, kLibraryCoverSourceIconSide,
                                                    scheme.onSurfaceVariant, devicePixelRatioF()));
        icon->setFixedSize(kLibraryCoverSourceIconSide, kLibraryCoverSourceIconSide);
        row->addWidget(icon, 0, Qt::AlignVCenter);
        auto* texts = new QVBoxLayout();
        texts->setSpacing(2);
        auto* title = new QLabel(text(), this);
        title->setObjectName(QStringLiteral("cover-source-title"));
        title->setProperty("appText", QStringLiteral("titleMedium"));
        auto* subtitle = new QLabel(l10n::textOf(entry.subtitleKey), this);
        subtitle->setObjectName(QStringLiteral("cover-source-subtitle"));
        subtitle->setProperty("appText", QStringLiteral("bodySmall"));
        subtitle->setWordWrap(true);
        texts->addWidget(title);
        texts->addWidget(subtitle);
        row->addLayout(texts, 1);
        // The labels cover much of the tile, so the mouse has to pass through them for a press on
        // the icon or the text to reach the button.
        for (QLabel* label : {icon, title, subtitle}) label->setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    // Paints just the tint, as the labels draw themselves. A tile at rest stays bare, a pressed
    // one gets 10 percent of the text colour, and a hovered or focused one gets 5 percent.
    void paintEvent(QPaintEvent*) override {
        if (!isDown() && !underMouse() && !hasFocus()) return;
        QPainter painter(this);
        painter.fillRect(rect(), appearance::withAlpha(cards::cardTheme().scheme().onSurface, isDown() ? 0.10 : 0.05));
    }

    void keyPressEvent(QKeyEvent* event) override {
        // QAbstractButton clicks on Space by itself; this adds Return and Enter. The event stays
        // accepted, so the key does not travel on to the parent.
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            click();
            return;
        }
        QAbstractButton::keyPressEvent(event);
    }
};

}  // namespace

QCoro::Task<std::optional<QString>> showLibraryCoverSourceSheet(QWidget* anchor, bool offerAiAndUpload) {
    const QPointer<QWidget> guard(anchor);
    // A null anchor reads as a dismissal, and no sheet is opened.
    if (guard.isNull()) co_return std::nullopt;
    app::AppSheetConfig config;
    config.title = l10n::textOf(QStringLiteral("i18nCoverSourceTitle"));
    config.contentKey = QStringLiteral("libraryCoverSource");
    const app::AppPanelContent content = [offerAiAndUpload](app::AppPanel& panel) -> QWidget* {
        // The click handlers keep this plain pointer and end with the list, so the panel has to
        // live at least as long as the list does.
        app::AppPanel* handle = &panel;
        auto* list = new QWidget();
        list->setObjectName(QStringLiteral("cover-source-list"));
        auto* column = new QVBoxLayout(list);
        // Clear of the card's rounded bottom edge.
        column->setContentsMargins(0, 0, 0, 16);
        column->setSpacing(0);
        for (const LibraryCoverSourceEntry& entry : kLibraryCoverSourceEntries) {
            // With the flag off, the list holds the "manual" tile alone.
            if (!offerAiAndUpload && entry.value != u"manual") continue;
            auto* tile = new LibraryCoverSourceTile(entry, list);
            const QString value = entry.value;
            QObject::connect(tile, &QAbstractButton::clicked, list, [handle, value] { handle->close(QVariant(value)); });
            column->addWidget(tile);
        }
        return list;
    };
    QCoro::Task<std::optional<QVariant>> shown =
        app::AppSheet::show(app::AppSurfaceContext::of(guard.data()), std::move(config), content);
    const std::optional<QVariant> answer = co_await shown;
    // The type is checked before the conversion because a variant holding, say, a number would
    // also convert to text and pass for a choice.
    if (!answer || answer->typeId() != QMetaType::QString) co_return std::nullopt;
    co_return answer->toString();
}

}  // namespace quillory::library
