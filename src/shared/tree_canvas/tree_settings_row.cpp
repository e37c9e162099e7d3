/*
 * Builds the label-and-control rows of a settings sheet and the segmented button strip such a row
 * usually holds. TreeSettingsRow stacks a label over any control and keeps pointers to both, while
 * segmentedChoice() makes the strip and registers its buttons in the caller's group. The two are
 * independent: the caller passes the strip to the row and listens to the group.
 */
#include "shared/tree_canvas/tree_settings_row.h"

#include "shared/appearance/app_color_scheme.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"
#include "shared/panels/panel_text.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace quillory::tree_canvas {

namespace {

constexpr int kLabelMediumPixelSize = 12;
constexpr int kLabelMediumWeight = 500;

}  // namespace

TreeSettingsRow::TreeSettingsRow(const QString& label, QWidget* control, QWidget* parent)
    : QWidget(parent), control_(control) {
    const appearance::AppColorScheme& scheme = cards::cardTheme().scheme();
    // Falls back to the stronger text colour when the scheme leaves the muted one unset.
    const QColor color = scheme.onSurfaceVariant.isValid() ? scheme.onSurfaceVariant : scheme.onSurface;
    label_ = panels::panelLabel(label, kLabelMediumPixelSize, kLabelMediumWeight, color, this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kGap);
    column->addWidget(label_);
    // The alignment keeps the control at its own width; without it the layout would stretch it
    // across the row.
    column->addWidget(control, 0, Qt::AlignLeft);
}

QWidget* segmentedChoice(QButtonGroup* group, const QList<std::pair<QString, QString>>& choices, QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    // No spacing, so that neighbouring buttons touch and read as one control.
    layout->setSpacing(0);
    // Ids restart at 0 in each call, so an id is the index into choices as long as the group
    // serves one strip.
    int id = 0;
    for (const auto& [key, label] : choices) {
        auto* button = new QToolButton(row);
        button->setObjectName(key);
        // "Right & down": an ampersand in a button's text would mark a shortcut.
        button->setText(QString(label).replace(u'&', QStringLiteral("&&")));
        // No button is checked here; the caller marks the current choice, for instance through the
        // group.
        button->setCheckable(true);
        button->setMinimumHeight(36);
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        group->addButton(button, id++);
        layout->addWidget(button);
    }
    // Takes up the spare width, so the buttons stay packed at the left in a wide strip.
    layout->addStretch(1);
    const appearance::AppColorScheme& scheme = cards::cardTheme().scheme();
    // The first three colours are the border, background and text of a resting button, the last
    // three the background, text and border of the checked one. They are fixed at creation.
    row->setStyleSheet(QStringLiteral("QToolButton { padding: 0 14px; border: 1px solid %1; background: %2; color: %3; }"
                                      "QToolButton:checked { background: %4; color: %5; border-color: %6; }")
                           .arg(appearance::colorName(scheme.outlineVariant), appearance::colorName(scheme.surface),
                                appearance::colorName(scheme.onSurface), appearance::colorName(scheme.primaryContainer),
                                appearance::colorName(scheme.onPrimaryContainer), appearance::colorName(scheme.primary)));
    return row;
}

}  // namespace quillory::tree_canvas

#include "moc_tree_settings_row.cpp"
