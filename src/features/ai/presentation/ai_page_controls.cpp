#include "features/ai/presentation/ai_page_controls.h"

#include "shared/appearance/app_icon.h"
#include "shared/appearance/app_theme.h"

#include <QPalette>
#include <QToolButton>

namespace quillory::ai {

QColor mutedColour(const QPalette& palette) {
    if (const appearance::AppTheme* theme = appearance::AppTheme::current()) return theme->scheme().onSurfaceVariant;
    return palette.color(QPalette::PlaceholderText);
}

QToolButton* iconButton(appearance::AppIconRole role, const QString& tooltip, const char* name, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setAutoRaise(true);
    button->setIconSize(QSize(22, 22));
    button->setIcon(appearance::AppIcon::icon(role));
    button->setToolTip(tooltip);
    button->setAccessibleName(tooltip);
    return button;
}

}  // namespace quillory::ai
