/*
 * Paints two translucent ovals whose size and offsets scale with one radius taken from the page.
 * paintEvent passes the widget's size and its two effective colours to paintBackdrop, which keeps
 * no state and can paint with another painter.
 */
#include "features/onboarding/presentation/onboarding_backdrop.h"

#include <QPainter>

#include <algorithm>

namespace quillory::onboarding {

namespace {

QColor withOpacity(QColor color, double opacity) {
    color.setAlphaF(static_cast<float>(color.alphaF() * opacity));
    return color;
}

void paintOval(QPainter& painter, QPointF centre, double width, double height, const QColor& color) {
    painter.setBrush(color);
    painter.drawEllipse(centre, width / 2.0, height / 2.0);
}

}  // namespace

OnboardingBackdrop::OnboardingBackdrop(QWidget* parent, std::optional<QColor> tertiary)
    : QWidget(parent), tertiary_(std::move(tertiary)) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

QColor OnboardingBackdrop::primaryColor() const {
    return palette().color(QPalette::Highlight);
}

QColor OnboardingBackdrop::tertiaryColor() const {
    return tertiary_.value_or(primaryColor());
}

// Compares the effective colours, not the optionals: going from no colour to one equal to the
// highlight changes nothing visible and causes no repaint.
void OnboardingBackdrop::setTertiaryColor(std::optional<QColor> tertiary) {
    const QColor before = tertiaryColor();
    tertiary_ = std::move(tertiary);
    if (tertiaryColor() != before) update();
}

// A 560 by 400 page gives 144; a shorter side of 100 gives 36, raised to 64.
double OnboardingBackdrop::radiusFor(const QSizeF& page) {
    return std::clamp(0.36 * std::min(page.width(), page.height()), 64.0, 160.0);
}

void OnboardingBackdrop::paintBackdrop(QPainter& painter, const QSizeF& page, const QColor& primary,
                                       const QColor& tertiary) {
    const double r = radiusFor(page);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setClipRect(QRectF(QPointF(), page));
    painter.setPen(Qt::NoPen);
    // On a 400 by 400 page r is 144, so the centre lies at x = 423 and the half width is 108: the
    // oval shows from x = 315 to the page edge.
    paintOval(painter, QPointF(page.width() + 0.16 * r, 0.1 * r), 1.5 * r, 1.65 * r, withOpacity(primary, 0.07));
    paintOval(painter, QPointF(-0.36 * r, page.height() + 0.22 * r), 1.32 * r, 1.6 * r, withOpacity(tertiary, 0.05));
    painter.restore();
}

void OnboardingBackdrop::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintBackdrop(painter, QSizeF(size()), primaryColor(), tertiaryColor());
}

}  // namespace quillory::onboarding

#include "moc_onboarding_backdrop.cpp"
