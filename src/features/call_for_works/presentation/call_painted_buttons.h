#pragma once
// Buttons drawn by the call lists' delegates: a wrapping row of pills whose
// rectangles become the list's hit areas (shared/controls/hit_area_list_view).

#include <QColor>
#include <QFont>
#include <QList>
#include <QRect>
#include <QString>

class QPainter;

namespace quillory::calls {

enum class CallButtonLook { outlined, outlinedError, tonal, text };

struct CallPaintedButton {
    QString name;
    QString label;
    CallButtonLook look = CallButtonLook::outlined;
    bool enabled = true;
    QRect rect;
};

constexpr int kCallButtonHeight = 34;

// Places the buttons from topLeft, wrapping within width with gaps of 8; the rows' height.
int layOutCallButtons(QList<CallPaintedButton>& buttons, const QPoint& topLeft, int width, const QFont& base);
// Draws each button at its rectangle; a disabled one is dimmed.
void paintCallButtons(QPainter& painter, const QList<CallPaintedButton>& buttons, const QFont& base);

}  // namespace quillory::calls
