#pragma once
// A pill-shaped, semi-bold, one-line tag of a work's facts, as the library's
// badges and painted work tiles draw it; compact ones are smaller with 11 px
// text.

#include <QString>

class QFont;
class QPaintDevice;
class QPainter;
class QRect;

namespace quillory::cards {

// The space on each side of the text.
int tagPillPadding(bool compact);
// Measured for device (a widget or the painter's device), as drawn there.
int tagPillWidth(const QString& label, bool compact, const QFont& base, const QPaintDevice* device);
int tagPillHeight(bool compact, const QFont& base, const QPaintDevice* device);
// The pill drawn into box in the painter's font, its text cut with an
// ellipsis when box is narrower.
void paintTagPill(QPainter& painter, const QRect& box, const QString& label, bool compact);

}  // namespace quillory::cards
