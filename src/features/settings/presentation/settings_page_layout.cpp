/*
 * Provides the two nested parts of a settings page: a column that stacks cards under a width
 * limit, and a scroll area that wraps such a widget and owns it from then on.
 */
#include "features/settings/presentation/settings_page_layout.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

namespace quillory::settings {

QScrollArea* settingsScroll(const QString& name, QWidget* content) {
    auto* scroll = new QScrollArea;
    scroll->setObjectName(name);
    scroll->setFrameShape(QFrame::NoFrame);
    // The content follows the viewport's width. With the horizontal bar off, anything with a
    // larger minimum width is cut at the side.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setAutoFillBackground(false);
    scroll->viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);
    scroll->setWidget(content);
    return scroll;
}

QWidget* settingsCardColumn(const QList<QWidget*>& cards, int sidePadding) {
    auto* outer = new QWidget;
    auto* centre = new QHBoxLayout(outer);
    centre->setContentsMargins(sidePadding, 16, sidePadding, 24);
    auto* column = new QWidget(outer);
    column->setObjectName(QStringLiteral("settings-card-column"));
    column->setMaximumWidth(kSettingsContentMaxWidth);
    auto* stack = new QVBoxLayout(column);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(16);
    for (QWidget* card : cards) stack->addWidget(card);
    // Takes up spare height, which would otherwise be spread over the cards.
    stack->addStretch(1);
    // With 1000 to fill and a padding of 24, 952 remain and the column stops at 760, leaving 96 on
    // each side.
    centre->addWidget(column, 1);
    return outer;
}

}  // namespace quillory::settings
