/*
 * Builds a fixed page: a title bar on top and, centred in the space below it, a column with an
 * icon, a headline, a body text and a hint. Everything is created in the constructor and owned
 * through Qt parents, and nothing updates it later. The texts and the icon's colour are therefore
 * those in force at construction, while the bar asks the theme for its colour at each paint.
 */
#include "features/library/presentation/library_storage_unsupported_page.h"

#include "l10n/app_localizations.h"
#include "shared/appearance/app_icon.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

namespace quillory::library {
namespace {

// The margin lies inside this width, so the texts get at most 640 - 2 * 24 = 592 pixels.
constexpr int kUnsupportedMaxWidth = 640;
constexpr int kUnsupportedMargin = 24;

// A plain bar with the page's title.
class LibraryUnsupportedTopBar final : public QWidget {
public:
    explicit LibraryUnsupportedTopBar(const QString& title, QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("library-storage-unsupported-bar"));
        // The metric is rounded to the nearest whole pixel, as a widget's height is an int: 55.5
        // would give 56. It is read once, so a later change of the metric doesn't resize the bar.
        setFixedHeight(int(std::lround(cards::cardTheme().metrics().topBarHeight)));
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(16, 0, 16, 0);
        auto* label = new QLabel(title, this);
        label->setObjectName(QStringLiteral("library-storage-unsupported-title"));
        label->setProperty("appText", QStringLiteral("titleMedium"));
        label->setAlignment(Qt::AlignCenter);
        row->addWidget(label);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        // Asking the theme here and not in the constructor means a repaint picks up the current
        // surface colour.
        painter.fillRect(rect(), cards::cardTheme().chromeSurface());
    }
};

// The key becomes the object name and the style goes into the "appText" property. Word wrap lets a
// long translation grow downwards instead of widening the column.
QLabel* unsupportedText(const QString& text, const QString& key, const QString& textStyle, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(key);
    label->setWordWrap(true);
    label->setProperty("appText", textStyle);
    return label;
}

}  // namespace

LibraryStorageUnsupportedPage::LibraryStorageUnsupportedPage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("library-storage-unsupported-page"));
    setProperty("appRole", QStringLiteral("page"));
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    const appearance::AppColorScheme& scheme = cards::cardTheme().scheme();

    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    // The bar has a fixed height and no stretch, so the stretches added at the end share out only
    // the space beneath it.
    page->addWidget(new LibraryUnsupportedTopBar(texts.libraryStorageUnsupportedPageTitle(), this));

    auto* content = new QWidget(this);
    content->setObjectName(QStringLiteral("library-storage-unsupported-content"));
    content->setMaximumWidth(kUnsupportedMaxWidth);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(kUnsupportedMargin, kUnsupportedMargin, kUnsupportedMargin, kUnsupportedMargin);
    column->setSpacing(0);
    auto* icon = new QLabel(content);
    icon->setObjectName(QStringLiteral("library-storage-unsupported-icon"));
    // The colour is baked into the pixmap here, so the label won't follow a later change of
    // scheme.
    icon->setPixmap(
        appearance::AppIcon::icon(appearance::AppIconRole::folderOff, scheme.primary, 48).pixmap(48, 48));
    column->addWidget(icon, 0, Qt::AlignLeft);
    column->addSpacing(16);
    column->addWidget(unsupportedText(texts.libraryStorageUnsupportedHeadline(),
                                      QStringLiteral("library-storage-unsupported-headline"),
                                      QStringLiteral("titleLarge"), content));
    column->addSpacing(12);
    column->addWidget(unsupportedText(texts.libraryStorageUnsupportedBody(),
                                      QStringLiteral("library-storage-unsupported-body"),
                                      QStringLiteral("bodyMedium"), content));
    column->addSpacing(8);
    // The theme's small text is in the on-surface-variant colour.
    column->addWidget(unsupportedText(texts.libraryStorageUnsupportedHint(),
                                      QStringLiteral("library-storage-unsupported-hint"),
                                      QStringLiteral("bodySmall"), content));

    // As wide as the page allows up to the maximum, centred both ways.
    content->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // On a page 1000 wide the content would be due about 980 of it, stops at its maximum of 640,
    // and the sides get 180 each.
    auto* centred = new QHBoxLayout;
    centred->addStretch(1);
    // Far more stretch than the sides: the sides only take what is left past the maximum.
    centred->addWidget(content, 100);
    centred->addStretch(1);
    // This stretch and the equal one after the content centre it vertically below the bar.
    page->addStretch(1);
    page->addLayout(centred);
    page->addStretch(1);
}

}  // namespace quillory::library

#include "moc_library_storage_unsupported_page.cpp"
