/*
 * Builds one row on a PanelBox, all in the constructor: a leading view, the title over an optional
 * subtitle, and a trailing view, with spare width going to the texts. Colours and text styles are
 * read from the card theme at construction. Views handed in through the params become children of
 * the tile, and the tap callback is moved into the box.
 */
#include "shared/panels/shared_feature_action_tile.h"

#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"
#include "core/text.h"
#include "shared/panels/panel_text.h"
#include "shared/panels/panel_theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace quillory::panels {

SharedFeatureActionTile::SharedFeatureActionTile(SharedFeatureActionTileParams params, QWidget* parent)
    : PanelBox(kRadius, featureTileFill(cards::cardTheme()), panelOutlineVariant(cards::cardTheme()), parent) {
    const appearance::AppTheme& theme = cards::cardTheme();
    const auto& styles = theme.textStyles();
    setObjectName(QStringLiteral("sharedFeatureActionTile"));
    setRippleColor(theme.scheme().onSurface);
    setOnTap(std::move(params.onTap));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 12, 14, 12);
    row->setSpacing(12);
    // A null leading view adds no item to the row, so the title starts at the 14 pixel margin with
    // no 12 pixel gap before it.
    if (params.leading) {
        params.leading->setParent(this);
        row->addWidget(params.leading, 0, Qt::AlignVCenter);
    }
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    title_ = panelLabel(params.title, kSmallTitlePixelSize, 500, theme.scheme().onSurface, this);
    title_->setObjectName(QStringLiteral("actionTileTitle"));
    texts->addWidget(title_);
    // A subtitle of spaces only makes no label, and subtitle_ keeps its null default.
    if (!text::isBlank(params.subtitle)) {
        subtitle_ = panelLabel(params.subtitle, styles.bodySmall.pixelSize, styles.bodySmall.weight,
                               styles.bodySmall.color, this);
        subtitle_->setObjectName(QStringLiteral("actionTileSubtitle"));
        subtitle_->setWordWrap(true);
        texts->addWidget(subtitle_);
    }
    row->addLayout(texts, 1);
    if (params.trailing) {
        params.trailing->setParent(this);
        row->addWidget(params.trailing, 0, Qt::AlignVCenter);
    }
}

}  // namespace quillory::panels

#include "moc_shared_feature_action_tile.cpp"
