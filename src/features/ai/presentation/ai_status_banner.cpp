/*
 * Lays out a notice as one row of icon, wrapping message and optional button, and paints a rounded
 * box behind it. The tone picks both the glyph and a colour pair from aiStatusToneColours: the
 * constructor puts the foreground on the icon, message and button, and paintEvent fills the box
 * with the background. The outer margin is part of the widget itself, so the row's insets and the
 * painted box both have to account for margin_.
 */
#include "features/ai/presentation/ai_status_banner.h"

#include "core/text.h"
#include "shared/appearance/app_icon.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

namespace quillory::ai {
namespace {

constexpr int kBannerIconSide = 18;
constexpr qreal kBannerRadius = 12;

}  // namespace

// The return after the switch answers for a value outside the two enumerators, which then gets the
// error colours.
AiStatusToneColours aiStatusToneColours(AiStatusTone tone) {
    const appearance::AppColorScheme& scheme = cards::cardTheme().scheme();
    switch (tone) {
    case AiStatusTone::error: return {scheme.error, scheme.onError};
    case AiStatusTone::warning: return {scheme.tertiaryContainer, scheme.onTertiaryContainer};
    }
    return {scheme.error, scheme.onError};
}

AiStatusBanner::AiStatusBanner(const QString& message, AiStatusTone tone, const QMargins& margin,
                               const std::optional<QString>& actionLabel, std::function<void()> action,
                               QWidget* parent)
    : QWidget(parent), tone_(tone), margin_(margin), message_(new QLabel(message, this)) {
    const AiStatusToneColours colours = aiStatusToneColours(tone);
    auto* row = new QHBoxLayout(this);
    // The row is inset by the outer margin plus the padding inside the box. With a left margin of
    // 16 the painted box starts at x = 16 and the icon at 28.
    row->setContentsMargins(margin.left() + 12, margin.top() + 10, margin.right() + 12, margin.bottom() + 10);
    row->setSpacing(10);

    auto* icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("aiStatusBannerIcon"));
    const appearance::AppIconRole glyph = tone == AiStatusTone::error ? appearance::AppIconRole::errorOutline
                                                                      : appearance::AppIconRole::warning;
    // The device pixel ratio is passed so that the icon can be rendered for the screen's density
    // instead of being scaled up.
    icon->setPixmap(
        appearance::AppIcon::pixmap(glyph, kBannerIconSide, colours.foreground, devicePixelRatioF()));
    row->addWidget(icon, 0, Qt::AlignTop);

    message_->setObjectName(QStringLiteral("aiStatusBannerMessage"));
    message_->setTextFormat(Qt::PlainText);
    message_->setWordWrap(true);
    QFont small = message_->font();
    small.setPixelSize(cards::cardTheme().textStyles().bodySmall.pixelSize);
    message_->setFont(small);
    QPalette textPalette = message_->palette();
    textPalette.setColor(QPalette::WindowText, colours.foreground);
    message_->setPalette(textPalette);
    row->addWidget(message_, 1);

    if (actionLabel && !text::isBlank(*actionLabel)) {
        button_ = new QToolButton(this);
        button_->setObjectName(QStringLiteral("aiStatusBannerAction"));
        button_->setToolButtonStyle(Qt::ToolButtonTextOnly);
        button_->setAutoRaise(true);
        button_->setText(text::trimmed(*actionLabel));
        QFont bold = button_->font();
        bold.setPixelSize(small.pixelSize() + 1);
        bold.setWeight(QFont::DemiBold);
        button_->setFont(bold);
        QPalette buttonPalette = button_->palette();
        buttonPalette.setColor(QPalette::ButtonText, colours.foreground);
        // The colour above was set for every group, so the disabled one is overridden after it; in
        // the other order the half-transparent shade would be lost.
        buttonPalette.setColor(QPalette::Disabled, QPalette::ButtonText, appearance::withAlpha(colours.foreground, 0.5));
        button_->setPalette(buttonPalette);
        // The action is tested here and just below before it is moved into the handler; after the
        // move its state is unspecified.
        button_->setEnabled(static_cast<bool>(action));
        if (action) {
            button_->setCursor(Qt::PointingHandCursor);
            connect(button_, &QToolButton::clicked, this, [action = std::move(action)] { action(); });
        }
        row->addWidget(button_, 0, Qt::AlignVCenter);
    }
}

void AiStatusBanner::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath box;
    // Takes off the same margin that the row's insets include, so the strip around the box stays
    // unpainted and the parent shows through.
    box.addRoundedRect(QRectF(rect().marginsRemoved(margin_)), kBannerRadius, kBannerRadius);
    painter.fillPath(box, aiStatusToneColours(tone_).background);
}

}  // namespace quillory::ai

#include "moc_ai_status_banner.cpp"
