/*
 * Draws a sample cover on a rounded panel with a caption below it. Values come in through show(),
 * which copies them into the card, sets the caption and asks for a repaint; the card then paints
 * from its own three fields. The corner ratios are fractions of the card's width, and the spine
 * mode decides between a turned picture, a shaded strip and neither.
 */
#include "features/cover/presentation/settings/cover_settings_preview.h"

#include "l10n/localized_text.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"

#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QTransform>
#include <QVBoxLayout>

namespace quillory::cover {
namespace {

// Depth change per pixel and turn angle in radians, the latter about 3.4 degrees.
constexpr double kSettingsPreviewDepth = 0.001;
constexpr double kSettingsPreviewTurn = -0.06;

// A rectangle with circular corners: left radius on the left pair, right on the right.
QPainterPath settingsPreviewShape(const QRectF& box, double left, double right) {
    // Runs clockwise on screen from the end of the top left corner. Qt counts arc angles
    // counter-clockwise, hence the sweeps of -90. With a radius of 0 the arc's rectangle is null,
    // arcTo adds nothing, and the straight lines meet in a square corner.
    QPainterPath path;
    path.moveTo(box.left() + left, box.top());
    path.lineTo(box.right() - right, box.top());
    path.arcTo(QRectF(box.right() - 2 * right, box.top(), 2 * right, 2 * right), 90, -90);
    path.lineTo(box.right(), box.bottom() - right);
    path.arcTo(QRectF(box.right() - 2 * right, box.bottom() - 2 * right, 2 * right, 2 * right), 0, -90);
    path.lineTo(box.left() + left, box.bottom());
    path.arcTo(QRectF(box.left(), box.bottom() - 2 * left, 2 * left, 2 * left), 270, -90);
    path.lineTo(box.left(), box.top() + left);
    path.arcTo(QRectF(box.left(), box.top(), 2 * left, 2 * left), 180, -90);
    path.closeSubpath();
    return path;
}

// Turned about the vertical axis through the left edge, seen with depth.
QTransform settingsPreviewPerspective(double height) {
    const double c = std::cos(kSettingsPreviewTurn);
    const double s = std::sin(kSettingsPreviewTurn);
    // x' = x cos; depth z = x sin; w = 1 + depth factor * z.
    const QTransform turn(c, 0, kSettingsPreviewDepth * s, 0, 1, 0, 0, 0, 1);
    // The factors apply from left to right: the middle line is moved to y = 0, the turn is
    // applied, and the line is moved back, so depth spreads evenly up and down. At x = 120 w is
    // about 0.993, which makes the right edge roughly half a pixel taller at each end.
    return QTransform::fromTranslate(0, -height / 2) * turn * QTransform::fromTranslate(0, height / 2);
}

}  // namespace

class CoverSettingsPreview::Card : public QWidget {
public:
    explicit Card(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("cover-settings-preview-card"));
        setFixedSize(kWidth, kHeight);
    }

    // Fractions of kWidth, replaced by each call of show().
    double right = 0.04;
    double left = 0.02;
    QString spine;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box(0, 0, kWidth, kHeight);
        // Both radii are measured against the width: 0.04 * 120 gives 4.8 pixels and 0.02 gives
        // 2.4.
        const QPainterPath shape = settingsPreviewShape(box, left * kWidth, right * kWidth);
        // The clip is set before the transform, so the rounded outline stays upright while the
        // picture turns inside it. Swapping the two lines would turn the corners as well.
        painter.setClipPath(shape);
        if (spine == u"perspective") painter.setTransform(settingsPreviewPerspective(kHeight));
        QLinearGradient fill(box.bottomLeft(), box.topLeft());
        fill.setColorAt(0, QColor(0xF6, 0xD3, 0x65));
        fill.setColorAt(1, QColor(0xFD, 0xA0, 0x85));
        painter.fillRect(box, fill);
        QFont sign = font();
        sign.setPixelSize(32);
        painter.setFont(sign);
        painter.drawText(box, Qt::AlignCenter, QStringLiteral("📘"));
        // The strip lies on top of the fill and the sign, along the left edge: 6 pixels fading out
        // for "gradient", 4 even ones for "solid". Other modes get no strip.
        if (spine == u"gradient") {
            QLinearGradient strip(0, 0, 6, 0);
            strip.setColorAt(0, QColor(0, 0, 0, 0x42));
            strip.setColorAt(0.5, QColor(0, 0, 0, 0x14));
            strip.setColorAt(1, QColor(0, 0, 0, 0));
            painter.fillRect(QRectF(0, 0, 6, kHeight), strip);
        } else if (spine == u"solid") {
            painter.fillRect(QRectF(0, 0, 4, kHeight), QColor(0, 0, 0, 0x61));
        }
    }
};

QString coverSpineModeLabelKey(const QString& spineMode) {
    if (spineMode == u"gradient") return QStringLiteral("coverSettingsSpineGradient");
    if (spineMode == u"perspective") return QStringLiteral("coverSettingsSpinePerspective");
    if (spineMode == u"solid") return QStringLiteral("coverSettingsSpineSolid");
    return QStringLiteral("coverSettingsSpineOff");
}

CoverSettingsPreview::CoverSettingsPreview(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("cover-settings-preview"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 12);
    layout->setSpacing(8);
    card_ = new Card(this);
    layout->addWidget(card_, 0, Qt::AlignHCenter);
    caption_ = new QLabel(this);
    caption_->setObjectName(QStringLiteral("cover-settings-preview-caption"));
    caption_->setAlignment(Qt::AlignHCenter);
    caption_->setProperty("appText", QStringLiteral("bodySmall"));
    layout->addWidget(caption_);
}

// This overload hides QWidget::show(), so calling show() without arguments on this type does not
// compile; go through QWidget for that.
void CoverSettingsPreview::show(double rightRatio, double leftRatio, const QString& spineMode) {
    spineMode_ = spineMode;
    card_->right = rightRatio;
    card_->left = leftRatio;
    card_->spine = spineMode;
    caption_->setText(l10n::textOf(coverSpineModeLabelKey(spineMode)));
    // The card's fields are plain data, so a repaint has to be requested here; the label takes
    // care of its own.
    card_->update();
}

void CoverSettingsPreview::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(cards::cardTheme().scheme().surfaceContainerHighest);
    painter.drawRoundedRect(QRectF(rect()), 12, 12);
}

}  // namespace quillory::cover

#include "moc_cover_settings_preview.cpp"
