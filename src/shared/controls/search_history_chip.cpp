/*
 * Lays a text button and a cross side by side on a pill that the widget paints itself. Clicks on
 * the two buttons run the callbacks given at construction; the chip changes nothing itself, so
 * taking it off the page is left to them.
 */
#include "shared/controls/search_history_chip.h"

#include "shared/appearance/app_color_scheme.h"
#include "shared/appearance/app_icon.h"
#include "shared/cards/card_theme.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QToolButton>

namespace quillory::controls {

SearchHistoryChip::SearchHistoryChip(const QString& namePrefix, const QString& query, std::function<void()> onTap,
                                     std::function<void()> onRemove, QWidget* parent)
    : QWidget(parent) {
    setObjectName(namePrefix + QStringLiteral("-history-chip"));
    setFixedHeight(kHeight);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 0, 4, 0);
    row->setSpacing(2);

    auto* text = new QToolButton(this);
    text->setObjectName(namePrefix + QStringLiteral("-history-text"));
    text->setAutoRaise(true);
    text->setCursor(Qt::PointingHandCursor);
    text->setText(query);
    text->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // The callback is moved into the connection and lives as long as it does. It is called without
    // a test, so it must not be empty; the same holds for onRemove.
    connect(text, &QToolButton::clicked, this, [action = std::move(onTap)] { action(); });
    row->addWidget(text);

    auto* remove = new QToolButton(this);
    remove->setObjectName(namePrefix + QStringLiteral("-history-remove"));
    remove->setAutoRaise(true);
    remove->setCursor(Qt::PointingHandCursor);
    remove->setFixedSize(24, 24);
    remove->setIconSize(QSize(14, 14));
    remove->setIcon(appearance::AppIcon::icon(appearance::AppIconRole::close, cards::cardTheme().scheme().onSurface, 14));
    // The cross has an icon and no text, so the query tells a screen reader which entry it belongs
    // to.
    remove->setAccessibleName(query);
    connect(remove, &QToolButton::clicked, this, [action = std::move(onRemove)] { action(); });
    row->addWidget(remove);
}

void SearchHistoryChip::paintEvent(QPaintEvent*) {
    // Read at each paint, so a repaint picks up the scheme in force.
    const appearance::AppColorScheme& scheme = cards::cardTheme().scheme();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(scheme.outlineVariant, 1));
    painter.setBrush(scheme.surfaceContainerHigh);
    // Half the height, 16, makes both ends semicircles.
    const qreal radius = kHeight / 2.0;
    // A pen 1 wide straddles its path; the half-pixel inset keeps the outline within the widget.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
}

}  // namespace quillory::controls
