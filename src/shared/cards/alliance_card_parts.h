#pragma once
// What the academy grid cards and list tiles paint alike: the card's rounded
// face, and a count's icon and text as the muted meta line shows them.

#include "shared/appearance/app_icon.h"

#include <QFont>
#include <QRect>

class QPainter;

namespace quillory::cards {

// The card's face filling box; a shadowed card keeps 4 px below it for its
// shadow and an outline.
void paintAllianceCardFace(QPainter& painter, const QRect& box, double radius, bool shadowed);

// The box a meta text takes at its own size, at the origin.
QRect allianceMetaTextBox(const QString& text, const QFont& font);
// The count icon's side.
inline constexpr int kAllianceMetaIconSize = 14;
// The icon centred on the height of box, at its left edge.
void paintAllianceMetaIcon(QPainter& painter, appearance::AppIconRole role, const QRect& box);
// A muted meta text in box, at the left and centred on its height.
void paintAllianceMetaText(QPainter& painter, const QRect& box, const QString& text, const QFont& font);

}  // namespace quillory::cards
