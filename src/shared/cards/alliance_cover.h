#pragma once
// The cover of an academy card: its header background (painted as the
// academy page paints its header, so cards and page agree), an optional dark
// shade with name and description, and the visibility pill, drawn into a
// box of a painted card.

#include "shared/cards/alliance_card_data.h"
#include "shared/cards/community_header_background_renderer.h"

#include <QFont>
#include <QRect>

class QPainter;

namespace quillory::cards {

struct AllianceCoverLook {
    // The shade with the name and description over the background.
    bool overlay = false;
    // The pill centred at the top, without the academy unit; else in the corner with it.
    bool centredPill = true;
};

// The academy's header background with its monogram.
CommunityHeaderArt allianceCoverArt(const AllianceCardData& data);
// The text of the visibility pill.
QString allianceCoverPillText(const AllianceCardData& data, AllianceCoverLook look);
// Where the pill stands in a cover drawn into box.
QRect allianceCoverPillRect(const AllianceCardData& data, AllianceCoverLook look, const QRect& box, const QFont& font);
// The shade, pill and texts over the background of a cover drawn into box.
void paintAllianceCoverFront(QPainter& painter, const QRect& box, const AllianceCardData& data,
                             AllianceCoverLook look, const QFont& font);

}  // namespace quillory::cards
