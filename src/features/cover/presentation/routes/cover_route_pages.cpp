/*
 * Builds two plain pages on one shared frame, a glass title bar above a body that takes the
 * remaining height. Each constructor first passes itself to routePageFrame, which names the page,
 * marks its role and returns the outer column; the constructor then adds its own body to that
 * column with stretch 1. Texts and theme colours are read once during construction, and nothing
 * here reads them again for a page already built.
 */
#include "features/cover/presentation/routes/cover_route_pages.h"

#include "l10n/localized_text.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"
#include "shared/controls/app_glass_surface.h"
#include "shared/panels/panel_box.h"
#include "shared/panels/panel_text.h"
#include "shared/panels/panel_theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <cmath>

namespace quillory::cover {
namespace {

// Caps the card: in a page wider than 608 (560 plus the two side margins of 24) the extra width
// stays empty on both sides.
constexpr int kRoutePageCardMaxWidth = 560;

// The bar comes back for the caller to place in a layout, which gives it its parent. Object names
// derive from the page's: "cover-placeholder-page" yields "cover-placeholder-page-title" and
// "cover-placeholder-page-app-bar".
QWidget* routePageTitleBar(const QString& title, const QString& objectName) {
    auto* row = new QWidget;
    // setFixedHeight takes whole pixels, so the offset is rounded to the nearest one; a bare cast
    // would turn 55.6 into 55 instead of 56.
    row->setFixedHeight(int(std::lround(controls::glassTopBarOffset({}))));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(16, 0, 16, 0);
    auto* label = new QLabel(title);
    label->setObjectName(objectName + QStringLiteral("-title"));
    label->setProperty("appText", QStringLiteral("titleMedium"));
    // QLabel guesses the format by default, so a title containing tags would otherwise be rendered
    // as rich text.
    label->setTextFormat(Qt::PlainText);
    layout->addWidget(label, 1, Qt::AlignVCenter);
    auto* bar = new controls::AppGlassAppBar(row);
    bar->setObjectName(objectName + QStringLiteral("-app-bar"));
    return bar;
}

// Call it once per page and before adding any body: it installs the page's layout, and a widget
// accepts only one.
QVBoxLayout* routePageFrame(QWidget* page, const QString& title, const QString& objectName) {
    page->setObjectName(objectName);
    page->setProperty("appRole", QStringLiteral("page"));
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(routePageTitleBar(title, objectName));
    return layout;
}

// A missing text key shows as the key itself.
QString routePageText(const QString& key, const QString& fallback) {
    const QString text = l10n::textOf(key);
    // With the key "workNotFound", both an empty answer and "workNotFound" itself give the
    // fallback.
    return text.isEmpty() || text == key ? fallback : text;
}

}  // namespace

CoverPlaceholderPage::CoverPlaceholderPage(const QString& title, const QString& path, QWidget* parent)
    : QWidget(parent) {
    QVBoxLayout* layout = routePageFrame(this, title, QStringLiteral("cover-placeholder-page"));
    const appearance::AppTheme& theme = cards::cardTheme();
    auto* card = new panels::PanelBox(16, theme.scheme().surface, panels::panelOutlineVariant(theme));
    card->setObjectName(QStringLiteral("cover-placeholder-card"));
    card->setMaximumWidth(kRoutePageCardMaxWidth);
    auto* body = new QVBoxLayout(card);
    body->setContentsMargins(24, 24, 24, 24);
    body->setSpacing(12);
    QLabel* headline = panels::panelLabel(title, 22, 700, theme.scheme().onSurface, card);
    headline->setObjectName(QStringLiteral("cover-placeholder-headline"));
    body->addWidget(headline);
    QLabel* description = panels::panelLabel(l10n::textOf(QStringLiteral("coverPlaceholderDescription")), 14, 400,
                                             theme.scheme().onSurfaceVariant, card);
    description->setWordWrap(true);
    body->addWidget(description);
    QLabel* route = panels::panelLabel(l10n::textOf(QStringLiteral("coverPlaceholderRouteLabel")) +
                                           QStringLiteral(": ") + path,
                                       13, 400, theme.scheme().onSurface, card);
    route->setObjectName(QStringLiteral("cover-placeholder-route"));
    // The path is shown character for character, even if it contains something that looks like
    // markup.
    route->setTextFormat(Qt::PlainText);
    route->setWordWrap(true);
    body->addWidget(route);
    // The card gets its parent only when this row joins the page's column through addLayout, which
    // hands the row's widgets to the page.
    auto* centre = new QHBoxLayout;
    centre->setContentsMargins(24, 24, 24, 24);
    centre->addWidget(card, 1, Qt::AlignCenter);
    layout->addLayout(centre, 1);
}

CoverMissingWorkPage::CoverMissingWorkPage(const QString& title, QWidget* parent) : QWidget(parent) {
    QVBoxLayout* layout = routePageFrame(this, title, QStringLiteral("cover-missing-work-page"));
    auto* message = new QLabel(routePageText(QStringLiteral("workNotFound"), QStringLiteral("Work not found")));
    message->setObjectName(QStringLiteral("cover-missing-work-text"));
    message->setAlignment(Qt::AlignCenter);
    // The label fills everything below the bar, so its own alignment is what centres the text.
    layout->addWidget(message, 1);
}

}  // namespace quillory::cover

#include "moc_cover_route_pages.cpp"
