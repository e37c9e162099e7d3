/*
 * Lays out one row: an optional leading widget, a column of elided texts that takes the spare
 * width, and an optional trailing widget. Everything is read from the parameters during
 * construction, and the class has no setter for the selection, which is fixed from then on.
 */
#include "shared/panels/shared_drawer_record_tile.h"

#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"
#include "shared/cards/elided_label.h"
#include "core/text.h"
#include "shared/panels/panel_text.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace quillory::panels {

namespace {

cards::ElidedLabel* recordText(const QString& text, int maxLines, int pixelSize, int weight, const QColor& color,
                               const char* name, QWidget* parent) {
    auto* label = new cards::ElidedLabel(text, maxLines, parent);
    label->setObjectName(QLatin1String(name));
    label->setFont(panelFont(label->font(), pixelSize, weight));
    label->setColour(color);
    return label;
}

}  // namespace

SharedDrawerRecordTile::SharedDrawerRecordTile(SharedDrawerRecordTileParams params, QWidget* parent)
    : CardTapSurface(parent), selected_(params.selected) {
    setObjectName(QStringLiteral("sharedDrawerRecordTile"));
    setProperty("selected", selected_);
    // Only the callbacks are moved out of the parameters; the other fields are still read further
    // down.
    setOnTap(std::move(params.onTap));
    setOnLongPress(std::move(params.onLongPress));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(params.contentInsets);
    row->setSpacing(14);
    if (params.leading) {
        // The tile becomes the parent and so deletes the widget with itself; the caller must not
        // delete it separately or share it between tiles. A null widget adds no item and no
        // spacing.
        params.leading->setParent(this);
        row->addWidget(params.leading, 0, Qt::AlignVCenter);
    }
    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    const auto& titleStyle = cards::cardTheme().textStyles().bodyMedium;
    // Selection recolours the title alone; the meta line and the snippet keep their colours.
    const QColor titleColor = selected_ ? params.colors.accent : params.colors.text;
    // The title label is created even for an empty title, so title_ is never null, unlike the two
    // labels below.
    title_ = recordText(params.title, params.titleLineLimit, titleStyle.pixelSize, 500, titleColor, "recordTitle", this);
    texts->addWidget(title_);
    // Trimming comes before the test, so a line of blanks creates no label, leaves no gap in the
    // column and keeps its pointer null.
    const QString meta = text::trimmed(params.metaLine);
    const QString snippet = text::trimmed(params.snippet);
    if (!meta.isEmpty()) {
        meta_ = recordText(meta, 1, kMetaPixelSize, 400, params.colors.mutedText,
                           "recordMeta", this);
        texts->addWidget(meta_);
    }
    if (!snippet.isEmpty()) {
        snippet_ = recordText(snippet, kSnippetLineLimit, kSnippetPixelSize, 400, params.colors.text, "recordSnippet",
                              this);
        texts->addWidget(snippet_);
    }
    row->addLayout(texts, 1);
    if (params.trailing) {
        params.trailing->setParent(this);
        row->addWidget(params.trailing, 0, Qt::AlignVCenter);
    }
}

}  // namespace quillory::panels

#include "moc_shared_drawer_record_tile.cpp"
