#include "shared/tree_canvas/tree_settings_row.h"

#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"
#include "shared/panels/panel_text.h"

#include <QLabel>
#include <QVBoxLayout>

namespace quillory::tree_canvas {

namespace {

constexpr int kLabelMediumPixelSize = 12;
constexpr int kLabelMediumWeight = 500;

}  // namespace

TreeSettingsRow::TreeSettingsRow(const QString& label, QWidget* control, QWidget* parent)
    : QWidget(parent), control_(control) {
    const appearance::AppColorScheme& scheme = cards::cardTheme().scheme();
    const QColor color = scheme.onSurfaceVariant.isValid() ? scheme.onSurfaceVariant : scheme.onSurface;
    label_ = panels::panelLabel(label, kLabelMediumPixelSize, kLabelMediumWeight, color, this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kGap);
    column->addWidget(label_);
    column->addWidget(control, 0, Qt::AlignLeft);
}

}  // namespace quillory::tree_canvas

#include "moc_tree_settings_row.cpp"
