/*
 * Puts a muted leading icon beside a PanelSegmentedControl, which holds the selection; the picker
 * keeps no copy and forwards reads and writes to it. The typed create() in the header checks the
 * counts, turns the selected value into an index and wraps the callback, then uses the constructor
 * here.
 */
#include "shared/panels/shared_panel_compact_segment_picker.h"

#include "core/app_error.h"
#include "shared/panels/panel_segmented_control.h"
#include "shared/panels/panel_text.h"

#include <QHBoxLayout>
#include <QLabel>

namespace quillory::panels {

// Keeps positions in the value list and the icon list paired: 3 values with 2 icons throw. Two
// empty lists pass here and are refused by the constructor.
void SharedPanelCompactSegmentPicker::requireSameCount(qsizetype values, qsizetype icons) {
    if (values != icons) {
        throw StateError(QStringLiteral("A segment picker needs one icon per value (%1 values, %2 icons).")
                             .arg(values)
                             .arg(icons));
    }
}

SharedPanelCompactSegmentPicker::SharedPanelCompactSegmentPicker(const QIcon& leadingIcon,
                                                                 const controls::SharedPanelColors& colors,
                                                                 QList<QIcon> icons, int selectedIndex,
                                                                 std::function<void(int)> onChanged, QWidget* parent)
    : QWidget(parent) {
    if (icons.isEmpty()) {
        throw StateError(QStringLiteral("A segment picker needs at least one value."));
    }
    setObjectName(QStringLiteral("sharedPanelCompactSegmentPicker"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    leading_ = new QLabel(this);
    leading_->setObjectName(QStringLiteral("segmentPickerLeadingIcon"));
    leading_->setPixmap(tintedIcon(leadingIcon, colors.mutedText, kLeadingIconSize).pixmap(kLeadingIconSize));
    // The fixed size reserves 18 by 18 whatever the size of the pixmap, so the segments start at
    // the same x in each picker.
    leading_->setFixedSize(kLeadingIconSize, kLeadingIconSize);
    row->addWidget(leading_);
    segments_ = new PanelSegmentedControl(colors, std::move(icons), selectedIndex, std::move(onChanged), this);
    row->addWidget(segments_, 1);
}

int SharedPanelCompactSegmentPicker::selectedIndex() const { return segments_->selectedIndex(); }

// Hands the index on without a range check of its own.
void SharedPanelCompactSegmentPicker::setSelectedIndex(int index) { segments_->setSelectedIndex(index); }

}  // namespace quillory::panels

#include "moc_shared_panel_compact_segment_picker.cpp"
