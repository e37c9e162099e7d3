#pragma once
// A compact row of segments joined into one stadium shape, each an icon or a
// short text. It shows the selection its owner gives and only reports
// presses: a press on the selected segment reports nothing, as the selection
// may not become empty.

#include "shared/controls/shared_panel_colors.h"

#include <QIcon>
#include <QList>
#include <QStringList>
#include <QWidget>

#include <functional>

class QToolButton;

namespace quillory::panels {

class PanelSegmentedControl : public QWidget {
    Q_OBJECT

public:
    static constexpr int kHeight = 32;
    static constexpr int kIconSize = 18;

    // selectedIndex -1: nothing selected.
    PanelSegmentedControl(const controls::SharedPanelColors& colors, QList<QIcon> icons, int selectedIndex,
                          std::function<void(int)> onPressed, QWidget* parent = nullptr);
    // Text segments, one per label; selectedIndex outside them: nothing selected.
    PanelSegmentedControl(const controls::SharedPanelColors& colors, const QStringList& labels, int selectedIndex,
                          std::function<void(int)> onPressed, QWidget* parent = nullptr);

    int count() const { return static_cast<int>(segments_.size()); }
    int selectedIndex() const { return selectedIndex_; }
    void setSelectedIndex(int index);
    QToolButton* segment(int index) const { return segments_.value(index); }

private:
    void addSegments(int count);
    void restyle();

    controls::SharedPanelColors colors_;
    QList<QIcon> icons_;
    QList<QToolButton*> segments_;
    int selectedIndex_;
    std::function<void(int)> onPressed_;
};

}  // namespace quillory::panels
