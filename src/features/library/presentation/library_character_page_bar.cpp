/*
 * Lays out a character page's top bar and returns it as a bare layout, which the caller still has
 * to place in the page. The embedded flag picks the way out: a leading back button on a route, or
 * a trailing close button when embedded.
 */
#include "features/library/presentation/library_character_page_bar.h"

#include "l10n/localized_text.h"
#include "shared/appearance/app_icon.h"
#include "shared/controls/shared_app_bar_back_button.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

namespace quillory::library {

QHBoxLayout* buildLibraryCharacterPageBar(QWidget* page, LibraryCharacterPageBarSpec spec) {
    auto* bar = new QHBoxLayout();
    bar->setContentsMargins(8, 4, 8, 4);
    if (!spec.embedded) {
        bar->addWidget(new controls::SharedAppBarBackButton(std::move(spec.back), std::nullopt, 0, page));
    } else {
        // Fills in for the missing arrow, adding 12 pixels to the 8 pixel margin before the title.
        bar->addSpacing(12);
    }
    auto* title = new QLabel(spec.title, page);
    title->setObjectName(spec.objectPrefix + QStringLiteral("-title"));
    QFont titleFont = title->font();
    titleFont.setPixelSize(20);
    titleFont.setBold(true);
    title->setFont(titleFont);
    bar->addWidget(title, 1);
    for (QWidget* action : spec.actions) bar->addWidget(action);
    if (spec.embedded) {
        auto* close = new QToolButton(page);
        close->setObjectName(spec.objectPrefix + QStringLiteral("-close"));
        close->setAutoRaise(true);
        close->setIcon(appearance::AppIcon::icon(appearance::AppIconRole::close));
        close->setToolTip(l10n::textOf(QStringLiteral("close")));
        close->setAccessibleName(close->toolTip());
        // With page as the context object, the connection ends when the page is destroyed. An
        // embedded spec has to carry a callable close, since a click on an empty function throws.
        QObject::connect(close, &QToolButton::clicked, page, std::move(spec.close));
        bar->addWidget(close);
    }
    return bar;
}

}  // namespace quillory::library
