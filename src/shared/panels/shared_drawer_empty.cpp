/*
 * Lays out one label above a stretch, so spare height gathers below the message. Size and colour
 * are read once, at construction, and the palette is not kept.
 */
#include "shared/panels/shared_drawer_empty.h"

#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"
#include "shared/panels/panel_text.h"

#include <QLabel>
#include <QVBoxLayout>

namespace quillory::panels {

SharedDrawerEmpty::SharedDrawerEmpty(const SharedDrawerColors& colors, const QString& message, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("sharedDrawerEmpty"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    message_ = panelLabel(message, cards::cardTheme().textStyles().bodyMedium.pixelSize, 400, colors.mutedText, this);
    message_->setObjectName(QStringLiteral("drawerEmptyMessage"));
    // panelLabel leaves wrapping off; without this a long message would demand its full width on
    // one line.
    message_->setWordWrap(true);
    column->addWidget(message_, 0, Qt::AlignTop | Qt::AlignLeft);
    column->addStretch(1);
}

}  // namespace quillory::panels

#include "moc_shared_drawer_empty.cpp"
