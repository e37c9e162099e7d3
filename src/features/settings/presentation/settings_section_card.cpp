/*
 * Assembles a section card by stacking the given tiles in a body widget and passing that body, the
 * title and the theme's colours to the shared panel card.
 */
#include "features/settings/presentation/settings_section_card.h"

#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"

#include <QVBoxLayout>

namespace quillory::settings {
namespace {

// Runs before the base class is constructed, so it cannot touch the card. Adding a tile to the
// column makes it a child of body; an empty list gives an empty body.
QWidget* settingsSectionStack(const QList<QWidget*>& tiles) {
    auto* body = new QWidget;
    body->setObjectName(QStringLiteral("settingsSectionTiles"));
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    for (QWidget* tile : tiles) column->addWidget(tile);
    return body;
}

}  // namespace

SettingsSectionCard::SettingsSectionCard(const QString& title, const QList<QWidget*>& tiles, bool showTitle,
                                         QWidget* parent)
    : SharedPanelSectionCard({.colors = controls::SharedPanelColors::fromTheme(cards::cardTheme()),
                              .title = title,
                              .showHeader = showTitle,
                              .body = settingsSectionStack(tiles)},
                             parent) {
    setObjectName(QStringLiteral("settingsSectionCard"));
}

}  // namespace quillory::settings

#include "moc_settings_section_card.cpp"
