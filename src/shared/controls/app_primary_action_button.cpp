/*
 * A push button styled from the theme that runs one stored callback when clicked. Whether a
 * callback is present decides whether the button is enabled, so callers switch it on and off by
 * setting or clearing the action.
 */
#include "shared/controls/app_primary_action_button.h"

#include "shared/appearance/app_color_scheme.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"

namespace quillory::controls {

AppPrimaryActionButton::AppPrimaryActionButton(const QString& label, std::function<void()> onPressed, int height,
                                               QWidget* parent)
    : QPushButton(label, parent) {
    // The style sheet below selects by this name; a different object name would lose the styling.
    setObjectName(QStringLiteral("appPrimaryActionButton"));
    setFixedHeight(height);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    // The colours are written into the style sheet as text here, at construction. The corner
    // radius is half the height, 25 for the default 50.
    const appearance::AppColorScheme& scheme = cards::cardTheme().scheme();
    using appearance::colorName;
    using appearance::withAlpha;
    // Disabled as the toolkit's filled buttons: on-surface at 12 % fill, 38 % label.
    setStyleSheet(QStringLiteral("QPushButton#appPrimaryActionButton { background: %1; color: %2; border: none;"
                                 " border-radius: %3px; font-size: %4px; font-weight: %5; padding: 0 24px; }"
                                 "QPushButton#appPrimaryActionButton:disabled { background: %6; color: %7; }")
                      .arg(colorName(scheme.primary), colorName(scheme.onPrimary))
                      .arg(height / 2)
                      .arg(kLabelPixelSize)
                      .arg(kLabelWeight)
                      .arg(colorName(withAlpha(scheme.onSurface, 0.12)), colorName(withAlpha(scheme.onSurface, 0.38))));
    // The connection is made once and reads the member at click time, so a new action needs no
    // reconnecting.
    connect(this, &QPushButton::clicked, this, [this] {
        if (onPressed_) {
            onPressed_();
        }
    });
    setOnPressed(std::move(onPressed));
}

void AppPrimaryActionButton::setOnPressed(std::function<void()> onPressed) {
    onPressed_ = std::move(onPressed);
    // Tests the member, since the parameter has already been moved from.
    setEnabled(static_cast<bool>(onPressed_));
}

}  // namespace quillory::controls

#include "moc_app_primary_action_button.cpp"
