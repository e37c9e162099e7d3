/*
 * Builds a themed card in the constructor as a column: a row of icon, texts and trailing view,
 * then the optional body. Absent parts add neither a widget nor a gap. The trailing view and the
 * body are reparented to the card, which then owns them.
 */
#include "shared/panels/shared_panel_card.h"

#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"
#include "shared/panels/panel_text.h"
#include "shared/panels/panel_theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace quillory::panels {

SharedPanelCard::SharedPanelCard(const SharedPanelCardParams& params, QWidget* parent)
    : PanelBox(kRadius, panelCardFill(cards::cardTheme()),
               appearance::withAlpha(panelOutlineVariant(cards::cardTheme()), kBorderOpacity), parent) {
    const appearance::AppTheme& theme = cards::cardTheme();
    const auto& styles = theme.textStyles();
    setObjectName(QStringLiteral("sharedPanelCard"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 14, 16, 14);
    // No automatic spacing, so the gap above the body comes from addSpacing alone and is missing
    // when there is no body.
    column->setSpacing(0);
    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    // With an icon 22 wide the texts start 34 pixels further right (22 plus the row spacing of
    // 12); with a null icon they start at the margin.
    if (!params.leadingIcon.isNull()) {
        auto* icon = new QLabel(this);
        icon->setObjectName(QStringLiteral("panelCardIcon"));
        icon->setPixmap(params.leadingIcon.pixmap(kLeadingIconSize));
        row->addWidget(icon, 0, Qt::AlignVCenter);
    }
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    title_ = panelLabel(params.title, kSmallTitlePixelSize, 700, theme.scheme().onSurface, this);
    title_->setObjectName(QStringLiteral("panelCardTitle"));
    texts->addWidget(title_);
    // This tests for empty, not blank: a subtitle of one space still gets a label here, unlike in
    // SharedFeatureActionTile.
    if (!params.subtitle.isEmpty()) {
        subtitle_ = panelLabel(params.subtitle, styles.bodySmall.pixelSize, styles.bodySmall.weight,
                               styles.bodySmall.color, this);
        subtitle_->setObjectName(QStringLiteral("panelCardSubtitle"));
        subtitle_->setWordWrap(true);
        texts->addWidget(subtitle_);
    }
    row->addLayout(texts, 1);
    if (params.trailing) {
        params.trailing->setParent(this);
        row->addWidget(params.trailing, 0, Qt::AlignVCenter);
    }
    column->addLayout(row);
    if (params.body) {
        column->addSpacing(kBodyGap);
        params.body->setParent(this);
        column->addWidget(params.body);
    }
    // As tall as the content; extra height stays below it.
    column->addStretch(1);
}

}  // namespace quillory::panels

#include "moc_shared_panel_card.cpp"
