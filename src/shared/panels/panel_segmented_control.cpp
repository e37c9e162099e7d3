/*
 * Builds a row of tool buttons from icons or labels and shows the selection through a style sheet
 * on each button. Both constructors check the index, create the buttons with addSegments, give
 * them their content and then call restyle. A click only calls the owner's callback; the look
 * changes when the owner answers with setSelectedIndex, which runs restyle again.
 */
#include "shared/panels/panel_segmented_control.h"

#include "shared/appearance/style_sheet_color.h"

#include "shared/appearance/app_color_scheme.h"
#include "shared/panels/panel_text.h"

#include <QHBoxLayout>
#include <QToolButton>

namespace quillory::panels {

// The index is checked against the member icons_, because the parameter has been moved from;
// icons_ must therefore stay declared before selectedIndex_.
PanelSegmentedControl::PanelSegmentedControl(const controls::SharedPanelColors& colors, QList<QIcon> icons,
                                             int selectedIndex, std::function<void(int)> onPressed, QWidget* parent)
    : QWidget(parent), colors_(colors), icons_(std::move(icons)),
      selectedIndex_(selectedIndex >= 0 && selectedIndex < icons_.size() ? selectedIndex : -1),
      onPressed_(std::move(onPressed)) {
    addSegments(int(icons_.size()));
    for (QToolButton* segment : std::as_const(segments_)) {
        segment->setToolButtonStyle(Qt::ToolButtonIconOnly);
        segment->setIconSize(QSize(kIconSize, kIconSize));
    }
    restyle();
}

// icons_ stays empty here, which is how restyle knows to leave text segments without an icon. With
// three labels, an index of 3 becomes -1.
PanelSegmentedControl::PanelSegmentedControl(const controls::SharedPanelColors& colors, const QStringList& labels,
                                             int selectedIndex, std::function<void(int)> onPressed, QWidget* parent)
    : QWidget(parent), colors_(colors),
      selectedIndex_(selectedIndex >= 0 && selectedIndex < labels.size() ? selectedIndex : -1),
      onPressed_(std::move(onPressed)) {
    addSegments(int(labels.size()));
    for (int index = 0; index < labels.size(); ++index) {
        segments_[index]->setToolButtonStyle(Qt::ToolButtonTextOnly);
        segments_[index]->setText(labels.at(index));
    }
    restyle();
}

// Installs the widget's layout, so it may run only once per control. It also fills segments_,
// which count() and restyle depend on.
void PanelSegmentedControl::addSegments(int count) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    for (int index = 0; index < count; ++index) {
        auto* segment = new QToolButton(this);
        segment->setObjectName(QStringLiteral("segment%1").arg(index));
        segment->setFixedHeight(kHeight);
        segment->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        segment->setFont(panelFont(segment->font(), 12, 600));
        segment->setCursor(Qt::PointingHandCursor);
        // The index is captured by value, so each button reports its own position, while
        // selectedIndex_ is read at the time of the click. An empty callback is skipped, since
        // calling an empty std::function throws.
        connect(segment, &QToolButton::clicked, this, [this, index] {
            if (index != selectedIndex_ && onPressed_) {
                onPressed_(index);
            }
        });
        row->addWidget(segment);
        segments_ << segment;
    }
}

// An index out of range clears the selection rather than moving to the nearest segment. The
// callback is not called, so an owner may call this from inside it.
void PanelSegmentedControl::setSelectedIndex(int index) {
    selectedIndex_ = index >= 0 && index < count() ? index : -1;
    restyle();
}

void PanelSegmentedControl::restyle() {
    // Half the fixed height, 16 of 32, makes the two outer ends full half circles.
    const int radius = kHeight / 2;
    // Neighbours share one border, except the selected segment keeps its whole outline.
    for (int index = 0; index < count(); ++index) {
        const bool selected = index == selectedIndex_;
        const QColor fill = selected ? colors_.surface : appearance::withAlpha(colors_.outline, 0.18);
        const QColor outline =
            selected ? appearance::withAlpha(colors_.accent, 0.42) : appearance::withAlpha(colors_.outline, 0.76);
        // Only the row's ends are rounded: three segments get left and right radii of 16 and 0, 0
        // and 0, 0 and 16. A lone segment is both first and last and is rounded on both sides.
        const QString left = index == 0 ? QString::number(radius) : QStringLiteral("0");
        const QString right = index == count() - 1 ? QString::number(radius) : QStringLiteral("0");
        QToolButton* segment = segments_[index];
        segment->setProperty("selected", selected);
        const QColor ink = selected ? colors_.accent : colors_.text;
        // An unselected segment after the first drops its left border and relies on the right
        // border of the one before it. With the middle of three selected, the first two have whole
        // outlines and the third has no left border.
        segment->setStyleSheet(QStringLiteral("QToolButton { background: %1; border: 1px solid %2; %3"
                                              "border-top-left-radius: %4px; border-bottom-left-radius: %4px; "
                                              "border-top-right-radius: %5px; border-bottom-right-radius: %5px; "
                                              "padding: 0 12px; color: %6; }")
                                   .arg(appearance::styleSheetColor(fill), appearance::styleSheetColor(outline),
                                        index > 0 && !selected ? QStringLiteral("border-left-width: 0; ") : QString(), left,
                                        right, appearance::styleSheetColor(ink)));
        // The tint starts from the untouched icon in icons_, so repeated selection changes do not
        // tint an already tinted picture.
        if (index < icons_.size()) segment->setIcon(tintedIcon(icons_[index], ink, kIconSize));
    }
}

}  // namespace quillory::panels

#include "moc_panel_segmented_control.cpp"
