/*
 * Builds three cards for people: a tile in a row, a cell for a grid and a profile card. Each
 * function puts a tap surface at the root, gives it the caller's action and fills it through a box
 * layout with an avatar and elided texts. Optional parts are left out altogether when empty, so
 * they take no spacing. Theme colours and sizes are read while a card is built and are not
 * followed afterwards by the code here. Object names are set on the parts so that they can be
 * found from outside.
 */
#include "shared/cards/person_cards.h"

#include "shared/appearance/app_theme.h"
#include "shared/cards/card_tap_surface.h"
#include "shared/cards/card_theme.h"
#include "shared/cards/elided_label.h"
#include "shared/cards/user_avatar.h"
#include "core/text.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace quillory::cards {

namespace {

// The weight is changed on a copy of the label's own font, so family and size stay as inherited.
// Setting the font sends a font change, on which the label drops its cached measures.
ElidedLabel* semiBold(const QString& text, QWidget* parent) {
    auto* label = new ElidedLabel(text, 1, parent);
    QFont font = label->font();
    font.setWeight(QFont::DemiBold);
    label->setFont(font);
    label->setColour(cardTheme().scheme().onSurface);
    return label;
}

// A plain label without an action: QLabel leaves mouse presses to its parent, so a click on the
// arrow reaches the card.
QLabel* chevron(QWidget* parent) {
    auto* label = new QLabel(QStringLiteral("›"), parent);
    label->setObjectName(QStringLiteral("chevron"));
    return label;
}

}  // namespace

QWidget* createSharedUserTile(const SharedUserTileParams& params, QWidget* parent) {
    auto* tile = new CardTapSurface(parent);
    tile->setObjectName(QStringLiteral("sharedUserTile"));
    tile->setOnTap(params.onTap);
    auto* row = new QHBoxLayout(tile);
    row->setContentsMargins(16, 8, 16, 8);
    row->setSpacing(12);
    row->addWidget(createUserCircleAvatar(params.title, QString(), params.radius, params.icon, nullptr, tile));
    // A title of spaces only becomes empty; any other title is shown as given, with its outer
    // spaces.
    auto* title = semiBold(text::isBlank(params.title) ? QString() : params.title, tile);
    title->setObjectName(QStringLiteral("title"));
    // The stretch gives the title all the width left over, which keeps the trailing widget at the
    // right edge; a long title elides instead of pushing it out.
    row->addWidget(title, 1);
    if (params.trailing != nullptr) {
        // From here the tile owns the trailing widget and deletes it with itself, so the same
        // params cannot serve a second tile.
        params.trailing->setParent(tile);
        row->addWidget(params.trailing);
    }
    return tile;
}

QWidget* createSharedUserGridCell(const SharedUserGridCellParams& params, images::ImageLoader* loader, QWidget* parent) {
    auto* cell = new CardTapSurface(parent);
    cell->setObjectName(QStringLiteral("sharedUserGridCell"));
    cell->setOnTap(params.onTap);
    auto* column = new QVBoxLayout(cell);
    column->setContentsMargins(6, 8, 6, 8);
    column->setSpacing(4);
    // Together with the stretch at the end, this keeps the content in the middle when the grid
    // makes the cell taller than it needs.
    column->addStretch(1);
    column->addWidget(createUserCircleAvatar(params.name, params.avatarUrl, params.radius, std::nullopt, loader, cell), 0,
                      Qt::AlignHCenter);
    auto* name = semiBold(params.name, cell);
    name->setObjectName(QStringLiteral("name"));
    // The label fills the column's width, so the text has to be centred within it; the avatar is
    // centred by its layout alignment instead.
    name->setAlignment(Qt::AlignCenter);
    column->addWidget(name);
    const QString subtitle = text::trimmed(params.subtitle);
    // Trimming only decides whether there is a subtitle: "  " adds no label, while other text is
    // shown untrimmed.
    if (!subtitle.isEmpty()) {
        auto* label = new ElidedLabel(params.subtitle, 1, cell);
        label->setObjectName(QStringLiteral("subtitle"));
        label->setAlignment(Qt::AlignCenter);
        label->setColour(cardTheme().scheme().onSurfaceVariant);
        column->addWidget(label);
    }
    if (params.action != nullptr) {
        params.action->setParent(cell);
        column->addWidget(params.action, 0, Qt::AlignHCenter);
    }
    column->addStretch(1);
    return cell;
}

QWidget* createSharedAuthorProfileCard(const SharedAuthorProfileCardParams& params, images::ImageLoader* loader,
                                       QWidget* parent) {
    const auto& scheme = cardTheme().scheme();
    auto* card = new CardTapSurface(parent);
    card->setObjectName(QStringLiteral("sharedAuthorProfileCard"));
    card->setOnTap(params.onTap);
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(14, 14, 14, 14);
    row->setSpacing(12);
    // The untrimmed name: a leading space gives a blank initial here.
    auto* fallback = new AvatarInitialCircle(avatarInitial(params.name), std::nullopt, 27, scheme.secondaryContainer,
                                             scheme.onSecondaryContainer);
    fallback->setObjectName(QStringLiteral("avatarFallback"));
    // The picture and its fallback are both given 27; change the two together, or the circle shown
    // without a picture differs in size.
    row->addWidget(new UserAvatar(params.avatarUrl, 27, fallback, loader, card), 0, Qt::AlignTop);
    // The column has no parent until the row adopts it below; the labels put in it are children of
    // the card from the start.
    auto* column = new QVBoxLayout;
    column->setSpacing(4);
    auto* name = new ElidedLabel(params.name, 1, card);
    name->setObjectName(QStringLiteral("name"));
    QFont nameFont = name->font();
    nameFont.setPixelSize(cardTheme().textStyles().titleMedium.pixelSize);
    nameFont.setWeight(static_cast<QFont::Weight>(cardTheme().textStyles().titleMedium.weight));
    name->setFont(nameFont);
    column->addWidget(name);
    if (!params.subtitle.isEmpty()) {
        // With up to two lines this label reports a height for its width, so a narrow card can
        // grow by a row instead of cutting the text at once.
        auto* subtitle = new ElidedLabel(params.subtitle, 2, card);
        subtitle->setObjectName(QStringLiteral("subtitle"));
        subtitle->setColour(scheme.onSurfaceVariant);
        column->addWidget(subtitle);
    }
    if (!params.badgeText.isEmpty()) {
        auto* badge = new QHBoxLayout;
        badge->setSpacing(4);
        auto* icon = new QLabel(card);
        // The icon may come back smaller than 15 by 15, but not larger; without an icon the label
        // stays empty.
        icon->setPixmap(params.badgeIcon.pixmap(15, 15));
        badge->addWidget(icon);
        auto* text = new QLabel(params.badgeText, card);
        text->setObjectName(QStringLiteral("badgeText"));
        QFont small = text->font();
        small.setPixelSize(11);
        text->setFont(small);
        badge->addWidget(text);
        // The stretch takes the spare width, so icon and text stay together at the left.
        badge->addStretch(1);
        column->addLayout(badge);
    }
    row->addLayout(column, 1);
    row->addWidget(chevron(card), 0, Qt::AlignVCenter);
    return card;
}

}  // namespace quillory::cards
