#include "shared/controls/shared_app_bar_back_button.h"

#include "shared/appearance/app_icon.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"

#include <QKeySequence>

namespace quillory::controls {

SharedAppBarBackButton::SharedAppBarBackButton(std::function<void()> onPressed, std::optional<QColor> colour,
                                               int density, QWidget* parent)
    : QToolButton(parent) {
    setObjectName(QStringLiteral("sharedAppBarBackButton"));
    setAutoRaise(true);
    setToolTip(backTooltip());
    const int side = kStandardSide + 4 * std::clamp(density, -4, 0);
    setFixedSize(side, side);
    setIconSize(QSize(24, 24));
    setIcon(appearance::AppIcon::icon(appearance::AppIconRole::back,
                                      colour.value_or(cards::cardTheme().scheme().onSurface), 24));
    connect(this, &QToolButton::clicked, this, [action = std::move(onPressed)] {
        if (action) {
            action();
        }
    });
}

QString SharedAppBarBackButton::backTooltip() {
    // The name of the Back key, as Qt's own translations give it.
    return QKeySequence(Qt::Key_Back).toString(QKeySequence::NativeText);
}

}  // namespace quillory::controls

#include "moc_shared_app_bar_back_button.cpp"
