#pragma once
// One row of a tree workspace's display-settings sheet: the label in the
// medium label style and, 6 below, its segmented choice aligned left.

#include <QList>
#include <QWidget>

#include <utility>

class QButtonGroup;
class QLabel;

namespace quillory::tree_canvas {

class TreeSettingsRow : public QWidget {
    Q_OBJECT

public:
    static constexpr int kGap = 6;

    // Takes the control as its child.
    TreeSettingsRow(const QString& label, QWidget* control, QWidget* parent = nullptr);

    QLabel* label() const { return label_; }
    QWidget* control() const { return control_; }

private:
    QLabel* label_;
    QWidget* control_;
};

// The row's usual control: one choice among several, as joined checkable
// buttons (object name, label) whose group ids count from 0 in order.
QWidget* segmentedChoice(QButtonGroup* group, const QList<std::pair<QString, QString>>& choices, QWidget* parent);

}  // namespace quillory::tree_canvas
