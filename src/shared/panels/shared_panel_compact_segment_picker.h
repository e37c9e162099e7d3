#pragma once
// A leading icon and a compact single-choice row of icon segments, one per
// value. Choosing another segment calls the owner with its value; the
// picker shows the selection the owner gives it.

#include "shared/controls/shared_panel_colors.h"

#include <QIcon>
#include <QList>
#include <QWidget>

#include <functional>

class QLabel;

namespace quillory::panels {

class PanelSegmentedControl;

class SharedPanelCompactSegmentPicker : public QWidget {
    Q_OBJECT

public:
    static constexpr int kLeadingIconSize = 18;

    // One icon per value; selectedIndex -1 selects none. Throws StateError when
    // there are no icons.
    SharedPanelCompactSegmentPicker(const QIcon& leadingIcon, const controls::SharedPanelColors& colors,
                                    QList<QIcon> icons, int selectedIndex, std::function<void(int)> onChanged,
                                    QWidget* parent = nullptr);

    // Segments for values, each with the icon at its position. Throws
    // StateError when the counts differ or there are no values.
    template <typename T>
    static SharedPanelCompactSegmentPicker* create(const QIcon& leadingIcon, const controls::SharedPanelColors& colors,
                                                   QList<T> values, const T& selected, QList<QIcon> icons,
                                                   std::function<void(const T&)> onChanged, QWidget* parent = nullptr) {
        requireSameCount(values.size(), icons.size());
        const auto selectedIndex = static_cast<int>(values.indexOf(selected));
        auto onIndex = [values = std::move(values), onChanged = std::move(onChanged)](int index) {
            if (onChanged) {
                onChanged(values.at(index));
            }
        };
        return new SharedPanelCompactSegmentPicker(leadingIcon, colors, std::move(icons), selectedIndex,
                                                   std::move(onIndex), parent);
    }

    int selectedIndex() const;
    void setSelectedIndex(int index);
    PanelSegmentedControl* segments() const { return segments_; }
    QLabel* leadingIcon() const { return leading_; }

private:
    static void requireSameCount(qsizetype values, qsizetype icons);

    QLabel* leading_;
    PanelSegmentedControl* segments_;
};

}  // namespace quillory::panels
