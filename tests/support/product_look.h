#pragma once
// Pictures of widgets as the product shows them: the theme's palette, style
// sheet and font applied to the application (as the root view applies them),
// the theme's bundled font loaded from the build's assets, and the picture
// drawn at device pixel ratio 1 and 2. Also the legibility check of every
// button a page shows.

#include "shared/appearance/app_appearance_state.h"

#include <QColor>
#include <QImage>
#include <QString>
#include <QStringList>

class QAbstractButton;
class QWidget;

namespace quillory::test {

// The product's default appearance with another theme preset.
appearance::AppAppearanceState productAppearance(const QString& presetId);

// Applies the appearance to the application the way the product does and
// waits until its font, if it names one, is registered.
void applyProductLook(const appearance::AppAppearanceState& appearance);
void applyProductLook(const QString& presetId);
// The default appearance.
void applyProductLook();

// The widget drawn at the ratio, with the theme already applied.
QImage renderAt(QWidget& widget, qreal devicePixelRatio);
// Waits until the window's entrances and fades have ended and its posted
// layouts have run, so a picture shows the page as it settles.
void settleForPicture(QWidget& widget);
// Writes "<name>.png" (ratio 1) and "<name>@2x.png" (ratio 2) under the
// screenshots folder; returns the path of the first.
QString saveProductScreenshot(QWidget& widget, const QString& name);

// WCAG contrast ratio of two opaque colours (1 to 21).
double contrastRatio(const QColor& a, const QColor& b);
// The strongest contrast between the picture's most common colour (its
// background) and any other pixel: text that cannot be read scores near 1.
double strongestContrast(const QImage& picture);
// The contrast of the button's text box as drawn inside its window.
double buttonTextContrast(QAbstractButton& button);
// One line for each visible button below root whose text does not reach
// minimumRatio or that is drawn at zero size; empty when all are legible.
// Disabled buttons are left out: they are dimmed on purpose.
QStringList illegibleButtons(QWidget& root, double minimumRatio = 3.0);

}  // namespace quillory::test
